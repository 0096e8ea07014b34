/*
 * Dresses Ken in a red robe, hood and classic shoes as his only look.
 */
#include "gameobject/HumanPlayer_Ken.h"

HumanPlayer_Ken::HumanPlayer_Ken(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Ken::humanLook() {
    // Unlike the students' robes, this one names no separate robe file: g_ken is the only g_ file
    // in the list. The robe has its own t_robe_red, but the hood shares t_hood with theirs.
    static const HumanLook look{"HumanPlayer_Ken",
                                "ken",
                                {"g_ken"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"robe", "t_robe_red", HumanLook::Material::A},
          {"shoes", "t_classicshoes_texture_diffuse", HumanLook::Material::A}},
                                {
          {"hood", "t_hood"},
          {"hair", "t_hair_male01_diffuse_red"}},
                                false};
    return look;
}
