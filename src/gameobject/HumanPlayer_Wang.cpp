/*
 * Dresses Wang in a blue T-shirt, short trousers and blue shoes when he is constructed.
 */
#include "gameobject/HumanPlayer_Wang.h"

HumanPlayer_Wang::HumanPlayer_Wang(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Wang::humanLook() {
    // The shortpants piece takes a jeans texture, as John's does, and the T-shirt shares its
    // texture with Kate's.
    static const HumanLook look{"HumanPlayer_Wang",
                                "wang",
                                {"g_wang"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"tshirt", "t_tshirt_texture_blue", HumanLook::Material::A},
          {"shortpants", "t_jeans_basic_diffuse", HumanLook::Material::A},
          {"shoes", "t_shoes02_blue", HumanLook::Material::A}},
                                {
          {"hair", "t_asia_hair"}},
                                false};
    // The reference stays valid after the return because look is a function static.
    return look;
}
