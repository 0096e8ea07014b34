/*
 * Puts the student Andy in a robe and hood, keeping his blue shoes and black hair.
 */
#include "gameobject/HumanPlayer_Andy2_Robe.h"

HumanPlayer_Andy2_Robe::HumanPlayer_Andy2_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Andy2_Robe::humanLook() {
    // The key stays andy2, as in the everyday look, while the file list grows by g_andy2_robe.
    // Shoes and hair are repeated rather than inherited, so keep them in step with
    // HumanPlayer_Andy2 by hand.
    static const HumanLook look{"HumanPlayer_Andy2_Robe",
                                "andy2",
                                {"g_andy2", "g_andy2_robe"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"robe", "t_robe", HumanLook::Material::A},
          {"shoes", "t_shoes02_blue", HumanLook::Material::A}},
                                {
          {"hair", "t_hair_male02_diffuse_black"},
          {"hood", "t_hood"}},
                                false};
    return look;
}
