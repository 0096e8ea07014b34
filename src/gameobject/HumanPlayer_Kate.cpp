/*
 * Dresses Kate in a blue T-shirt, skirt and leather shoes when she is constructed.
 */
#include "gameobject/HumanPlayer_Kate.h"

HumanPlayer_Kate::HumanPlayer_Kate(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Kate::humanLook() {
    // The skirt alone uses Material::R and a number. Her shoes share t_leather with Amanda's but
    // use Material::A without one, so the two shoes entries are not interchangeable.
    static const HumanLook look{"HumanPlayer_Kate",
                                "kate",
                                {"g_kate"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"tshirt", "t_tshirt_texture_blue", HumanLook::Material::A},
          {"skirt", "t_fabric1", HumanLook::Material::R, 8},
          {"shoes", "t_leather", HumanLook::Material::A}},
                                {
          {"hair", "t_longhair_diffuse_black"}},
                                true};
    return look;
}
