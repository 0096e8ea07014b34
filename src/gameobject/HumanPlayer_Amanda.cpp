/*
 * Gives Amanda her everyday look of T-shirt, skirt and shoes, handed to the roster base while she
 * is constructed.
 */
#include "gameobject/HumanPlayer_Amanda.h"

HumanPlayer_Amanda::HumanPlayer_Amanda(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Amanda::humanLook() {
    // Built on the first call and shared by every Amanda. T-shirt and skirt use the same t_cloth04
    // but carry different numbers, 8 and 4, so one entry cannot stand for both.
    static const HumanLook look{"HumanPlayer_Amanda",
                                "amanda",
                                {"g_amanda"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"tshirt", "t_cloth04", HumanLook::Material::R, 8},
          {"skirt", "t_cloth04", HumanLook::Material::R, 4},
          {"shoes", "t_leather", HumanLook::Material::R, 4}},
                                {
          {"hair", "t_longhair_diffuse_red"}},
                                true};
    return look;
}
