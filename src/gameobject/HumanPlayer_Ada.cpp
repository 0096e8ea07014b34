/*
 * Defines one character purely as data and puts it on in the constructor through wear().
 */
#include "gameobject/HumanPlayer_Ada.h"

HumanPlayer_Ada::HumanPlayer_Ada(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Ada::humanLook() {
    // This look yields six files: "g_ada.awd", then five textures, four from the body and one from
    // the hair, as none repeats.
    static const HumanLook look{"HumanPlayer_Ada",
                                "ada",
                                {"g_ada"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"tshirt", "t_tshirt_texture_white", HumanLook::Material::A},
          {"shortpants", "t_shortpants01_black_diffuse", HumanLook::Material::A},
          {"shoes", "t_shoes02_default", HumanLook::Material::A}},
                                {
          {"hair", "t_longhair_diffuse_blonde"}},
                                true};
    return look;
}
