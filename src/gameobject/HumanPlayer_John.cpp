/*
 * Dresses John in a shirt, short trousers and default shoes when he is constructed.
 */
#include "gameobject/HumanPlayer_John.h"

HumanPlayer_John::HumanPlayer_John(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_John::humanLook() {
    // A piece's name and its texture are independent: shortpants here uses t_jeans_black_diffuse,
    // which Smith's look gives to a piece called jeans. Renaming one does not call for renaming
    // the other.
    static const HumanLook look{"HumanPlayer_John",
                                "john",
                                {"g_john"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"shirt", "t_shirt_texture2", HumanLook::Material::A},
          {"shortpants", "t_jeans_black_diffuse", HumanLook::Material::A},
          {"shoes", "t_shoes02_default", HumanLook::Material::A}},
                                {
          {"hair", "t_hair_male01_diffuse_black"}},
                                false};
    return look;
}
