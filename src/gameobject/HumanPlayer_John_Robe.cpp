/*
 * Puts John in a robe and hood, with the shoes and hair of his everyday look.
 */
#include "gameobject/HumanPlayer_John_Robe.h"

HumanPlayer_John_Robe::HumanPlayer_John_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    // Runs in the constructor body, once the base is complete, because wear() is an inherited
    // member.
    wear(humanLook());
}

const HumanLook& HumanPlayer_John_Robe::humanLook() {
    // Only the robe replaces clothes: shirt and shortpants are gone, while the body and shoes
    // entries match HumanPlayer_John.
    static const HumanLook look{"HumanPlayer_John_Robe",
                                "john",
                                {"g_john", "g_john_robe"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"robe", "t_robe", HumanLook::Material::A},
          {"shoes", "t_shoes02_default", HumanLook::Material::A}},
                                {
          {"hair", "t_hair_male01_diffuse_black"},
          {"hood", "t_hood"}},
                                false};
    return look;
}
