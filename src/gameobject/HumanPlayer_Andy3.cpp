/*
 * Dresses the working Andy in shirt, jeans and black classic shoes when he is constructed.
 */
#include "gameobject/HumanPlayer_Andy3.h"

// Both strings are moved into the base, so the constructor body must not read them.
HumanPlayer_Andy3::HumanPlayer_Andy3(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Andy3::humanLook() {
    // The hair entry is the one used for the student Andy; the key, the file and the clothes are
    // this look's own.
    static const HumanLook look{"HumanPlayer_Andy3",
                                "andy3",
                                {"g_andy3"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"shirt", "t_shirt_texture4", HumanLook::Material::A},
          {"jeans", "t_jeans01_black_diffuse", HumanLook::Material::A},
          {"shoes", "t_classicshoes_texture_diffuse_black", HumanLook::Material::A}},
                                {
          {"hair", "t_hair_male02_diffuse_black"}},
                                false};
    return look;
}
