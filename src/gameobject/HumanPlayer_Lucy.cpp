/*
 * Dresses Lucy in a T-shirt, black short trousers and blue shoes when she is constructed.
 */
#include "gameobject/HumanPlayer_Lucy.h"

HumanPlayer_Lucy::HumanPlayer_Lucy(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Lucy::humanLook() {
    // T-shirt and shoes use the same textures as Andy's, so replacing either texture affects both
    // characters. The shortpants texture is a different one: black, where his is basic.
    static const HumanLook look{"HumanPlayer_Lucy",
                                "lucy",
                                {"g_lucy"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"tshirt", "t_tshirt02_diffuse", HumanLook::Material::A},
          {"shortpants", "t_shortpants01_black_diffuse", HumanLook::Material::A},
          {"shoes", "t_shoes02_blue", HumanLook::Material::A}},
                                {
          {"hair", "t_longhair_diffuse_black"}},
                                true};
    return look;
}
