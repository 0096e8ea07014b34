/*
 * Dresses Jack in a suit and classic shoes, with glasses and blonde hair listed apart from the
 * clothes.
 */
#include "gameobject/HumanPlayer_Jack.h"

HumanPlayer_Jack::HumanPlayer_Jack(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Jack::humanLook() {
    // Glasses and hair sit in the second list, whose entries give a name and a texture but no body
    // or material kind, so neither can be moved to the first list unchanged.
    static const HumanLook look{"HumanPlayer_Jack",
                                "jack",
                                {"g_jack"},
                                {
          {"body", HumanLook::M, HumanLook::Material::A},
          {"suit", "t_suit01lres_diffuse", HumanLook::Material::A},
          {"shoes", "t_classicshoes_texture_diffuse", HumanLook::Material::A}},
                                {
          {"glasses", "t_glasses"},
          {"hair", "t_hair_male01_diffuse_blonde"}},
                                false};
    return look;
}
