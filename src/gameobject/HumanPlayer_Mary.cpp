/*
 * Dresses Mary in shirt, skirt and leather shoes, with long blonde hair.
 */
#include "gameobject/HumanPlayer_Mary.h"

HumanPlayer_Mary::HumanPlayer_Mary(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Mary::humanLook() {
    // Matches Julia's everyday look except for the names, the shirt texture and the hair colour.
    // The lists are separate copies, so a change meant for both colleagues has to be made twice.
    static const HumanLook look{"HumanPlayer_Mary",
                                "mary",
                                {"g_mary"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"shirt", "t_shirt_texture1", HumanLook::Material::R},
          {"skirt", "t_fabric12", HumanLook::Material::R},
          {"shoes", "t_leather", HumanLook::Material::R, 4}},
                                {
          {"hair", "t_longhair_diffuse_blonde", true}},
                                true};
    return look;
}
