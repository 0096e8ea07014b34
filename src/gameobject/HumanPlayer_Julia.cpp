/*
 * Dresses Julia in shirt, skirt and leather shoes, with long black hair.
 */
#include "gameobject/HumanPlayer_Julia.h"

HumanPlayer_Julia::HumanPlayer_Julia(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Julia::humanLook() {
    // Shirt and skirt give no number, so they take whatever default HumanLook has, while the shoes
    // state 4. The hair entry carries an extra true, which Kate's entry with the same texture
    // leaves out.
    static const HumanLook look{"HumanPlayer_Julia",
                                "julia",
                                {"g_julia"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"shirt", "t_shirt_texture3", HumanLook::Material::R},
          {"skirt", "t_fabric12", HumanLook::Material::R},
          {"shoes", "t_leather", HumanLook::Material::R, 4}},
                                {
          {"hair", "t_longhair_diffuse_black", true}},
                                true};
    return look;
}
