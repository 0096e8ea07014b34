/*
 * Puts Lucy in a robe and hood, with the blue shoes and black hair of her everyday look.
 */
#include "gameobject/HumanPlayer_Lucy_Robe.h"

HumanPlayer_Lucy_Robe::HumanPlayer_Lucy_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Lucy_Robe::humanLook() {
    // Created once, on the first call, even if several threads arrive together, and const from
    // then on. An outfit for one single player therefore needs a look of its own.
    static const HumanLook look{"HumanPlayer_Lucy_Robe",
                                "lucy",
                                {"g_lucy", "g_lucy_robe"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"robe", "t_robe", HumanLook::Material::A},
          {"shoes", "t_shoes02_blue", HumanLook::Material::A}},
                                {
          {"hair", "t_longhair_diffuse_black"},
          {"hood", "t_hood"}},
                                true};
    return look;
}
