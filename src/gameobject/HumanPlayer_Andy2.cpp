/*
 * Dresses the student Andy in the same clothes, shoes and hair textures as HumanPlayer_Andy, but
 * on a male body.
 */
#include "gameobject/HumanPlayer_Andy2.h"

HumanPlayer_Andy2::HumanPlayer_Andy2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Andy2::humanLook() {
    // Besides the M body, only the class name, the key andy2 and the file g_andy2 differ from the
    // younger Andy's look. Clothes changed there do not change here, because the two lists are
    // separate.
    static const HumanLook look{"HumanPlayer_Andy2",
                                "andy2",
                                {"g_andy2"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"tshirt", "t_tshirt02_diffuse", HumanLook::Material::A},
          {"shortpants", "t_shortpants01_basic_diffuse", HumanLook::Material::A},
          {"shoes", "t_shoes02_blue", HumanLook::Material::A}},
                                {
          {"hair", "t_hair_male02_diffuse_black"}},
                                false};
    return look;
}
