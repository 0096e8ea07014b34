/*
 * Dresses Julia in a one-piece suit in place of shirt, skirt and shoes, keeping her hair.
 */
#include "gameobject/HumanPlayer_Julia_OnePieceSuit.h"

HumanPlayer_Julia_OnePieceSuit::HumanPlayer_Julia_OnePieceSuit(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Julia_OnePieceSuit::humanLook() {
    // The first piece is body2, not the body of her everyday look. Copying that entry from
    // HumanPlayer_Julia would therefore name a different piece.
    static const HumanLook look{"HumanPlayer_Julia_OnePieceSuit",
                                "julia",
                                {"g_julia", "g_julia_onepiecesuit"},
                                {
          {"body2", HumanLook::F, HumanLook::Material::A},
          {"onepiecesuit", "t_cloth02", HumanLook::Material::R, 8}},
                                {
          {"hair", "t_longhair_diffuse_black", true}},
                                true};
    return look;
}
