/*
 * Dresses the old Andy in a one-piece suit and gives him white hair.
 */
#include "gameobject/HumanPlayer_Andy4.h"

HumanPlayer_Andy4::HumanPlayer_Andy4(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Andy4::humanLook() {
    // The suit entry equals the one in HumanPlayer_Andy3_OnePieceSuit, yet g_andy4 is the only g_
    // file named; no separate suit file is listed.
    static const HumanLook look{"HumanPlayer_Andy4",
                                "andy4",
                                {"g_andy4"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"onepiecesuit", "t_cloth02", HumanLook::Material::R, 8}},
                                {
          {"hair", "t_hair_male02_diffuse_white"}},
                                false};
    return look;
}
