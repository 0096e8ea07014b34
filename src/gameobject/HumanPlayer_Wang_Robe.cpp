/*
 * Puts Wang in a robe and hood, keeping the shoes and hair of his everyday look.
 */
#include "gameobject/HumanPlayer_Wang_Robe.h"

HumanPlayer_Wang_Robe::HumanPlayer_Wang_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Wang_Robe::humanLook() {
    // The robe, its file g_wang_robe and the hood are what this look adds; T-shirt and shortpants
    // are dropped. The key wang is the same in both looks.
    static const HumanLook look{"HumanPlayer_Wang_Robe",
                                "wang",
                                {"g_wang", "g_wang_robe"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"robe", "t_robe", HumanLook::Material::A},
          {"shoes", "t_shoes02_blue", HumanLook::Material::A}},
                                {
          {"hair", "t_asia_hair"},
          {"hood", "t_hood"}},
                                false};
    return look;
}
