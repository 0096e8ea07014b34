/*
 * Dresses Smith in shirt, black jeans and black classic shoes, with red hair.
 */
#include "gameobject/HumanPlayer_Smith.h"

HumanPlayer_Smith::HumanPlayer_Smith(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Smith::humanLook() {
    // Shirt and jeans use the same two textures as John's shirt and shortpants. Only the shoes and
    // hair textures set the two apart, so changing a shared texture alters both men.
    static const HumanLook look{"HumanPlayer_Smith",
                                "smith",
                                {"g_smith"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"shirt", "t_shirt_texture2", HumanLook::Material::A},
          {"jeans", "t_jeans_black_diffuse", HumanLook::Material::A},
          {"shoes", "t_classicshoes_texture_diffuse_black", HumanLook::Material::A}},
                                {
          {"hair", "t_hair_male01_diffuse_red"}},
                                false};
    return look;
}
