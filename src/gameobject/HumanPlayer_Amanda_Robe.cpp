/*
 * Puts Amanda in a robe and hood while keeping the body, shoes and hair of her everyday look.
 */
#include "gameobject/HumanPlayer_Amanda_Robe.h"

HumanPlayer_Amanda_Robe::HumanPlayer_Amanda_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : RosterHumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {
    wear(humanLook());
}

const HumanLook& HumanPlayer_Amanda_Robe::humanLook() {
    // Names g_amanda_robe beside g_amanda and has one robe piece in place of T-shirt and skirt.
    // The class does not derive from HumanPlayer_Amanda, so a change to her hair or shoes must be
    // made in both looks.
    static const HumanLook look{"HumanPlayer_Amanda_Robe",
                                "amanda",
                                {"g_amanda", "g_amanda_robe"},
                                {
          {"body", HumanLook::F, HumanLook::Material::A},
          {"robe", "t_robe", HumanLook::Material::A},
          {"shoes", "t_leather", HumanLook::Material::R, 4}},
                                {
          {"hair", "t_longhair_diffuse_red"},
          {"hood", "t_hood"}},
                                true};
    return look;
}
