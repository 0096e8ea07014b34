/*
 * Dresses Ada for graduation by putting a second look, with robe and hood, on a player that
 * HumanPlayer_Ada has already constructed.
 */
#include "gameobject/HumanPlayer_Ada_Robe.h"

HumanPlayer_Ada_Robe::HumanPlayer_Ada_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HumanPlayer_Ada(std::move(uniqueName), gameLevel, std::move(nickName)) {
    // The unqualified name finds this class's humanLook(), which hides the static one inherited
    // from HumanPlayer_Ada, so the robe's look is worn here.
    wear(humanLook());
}

const HumanLook& HumanPlayer_Ada_Robe::humanLook() {
    static const HumanLook look{"HumanPlayer_Ada_Robe",
                                "ada",
                                {"g_ada", "g_ada_robe"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"robe", "t_robe", HumanLook::Material::A},
          {"shoes", "t_shoes02_default", HumanLook::Material::A}},
                                {
          {"hair", "t_longhair_diffuse_blonde"},
          {"hood", "t_hood"}},
                                true};
    return look;
}
