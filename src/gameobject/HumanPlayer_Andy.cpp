/*
 * Describes the young Andy in T-shirt, short trousers and blue shoes, and dresses each instance in
 * that look at construction.
 */
#include "gameobject/HumanPlayer_Andy.h"

HumanPlayer_Andy::HumanPlayer_Andy(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Andy::humanLook() {
    // The F body is paired with a false last flag, where looks such as Amanda's pair F with true.
    // The two are set separately, so the skin can change without changing the flag.
    static const HumanLook look{"HumanPlayer_Andy",
                                "andy",
                                {"g_andy"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"tshirt", "t_tshirt02_diffuse", HumanLook::Material::A},
          {"shortpants", "t_shortpants01_basic_diffuse", HumanLook::Material::A},
          {"shoes", "t_shoes02_blue", HumanLook::Material::A}},
                                {
          {"hair", "t_hair_male02_diffuse_black"}},
                                false};
    return look;
}
