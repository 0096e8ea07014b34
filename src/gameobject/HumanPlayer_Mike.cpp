/*
 * Dresses Mike in a work suit and white shoes when he is constructed.
 */
#include "gameobject/HumanPlayer_Mike.h"

HumanPlayer_Mike::HumanPlayer_Mike(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Mike::humanLook() {
    // One suit piece stands where other looks have a top and trousers, so this list has three
    // entries: body, suit and shoes. The hair texture is also used by Andy.
    static const HumanLook look{"HumanPlayer_Mike",
                                "mike",
                                {"g_mike"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"suit", "t_worksuit_diffuse", HumanLook::Material::A},
          {"shoes", "t_shoes02_white", HumanLook::Material::A}},
                                {
          {"hair", "t_hair_male02_diffuse_black"}},
                                false};
    return look;
}
