/*
 * Dresses Lily in T-shirt, skirt and shoes that all carry the scale 8.
 */
#include "gameobject/HumanPlayer_Lily.h"

HumanPlayer_Lily::HumanPlayer_Lily(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Lily::humanLook() {
    // Material::A together with a scale is deliberate here, as the header says her pieces do not
    // repeat. Looks such as Amanda's pair their numbers with Material::R instead.
    static const HumanLook look{"HumanPlayer_Lily",
                                "lily",
                                {"g_lily"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"tshirt", "t_cloth01", HumanLook::Material::A, 8},
          {"skirt", "t_cloth01", HumanLook::Material::A, 8},
          {"shoes", "t_leather", HumanLook::Material::A, 8}},
                                {
          {"hair", "t_afrohair"}},
                                true};
    return look;
}
