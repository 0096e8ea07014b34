/*
 * Swaps the working Andy's shirt, jeans and shoes for a single suit piece over the same body and
 * hair.
 */
#include "gameobject/HumanPlayer_Andy3_OnePieceSuit.h"

HumanPlayer_Andy3_OnePieceSuit::HumanPlayer_Andy3_OnePieceSuit(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Andy3_OnePieceSuit::humanLook() {
    // The list has no shoes entry because the suit takes their place. Its extra file
    // g_andy3_onepiecesuit comes after g_andy3, under the shared key andy3.
    static const HumanLook look{"HumanPlayer_Andy3_OnePieceSuit",
                                "andy3",
                                {"g_andy3", "g_andy3_onepiecesuit"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"onepiecesuit", "t_cloth02", HumanLook::Material::R, 8}},
                                {
          {"hair", "t_hair_male02_diffuse_black"}},
                                false};
    return look;
}
