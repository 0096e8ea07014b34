/*
 * Sets up a HoldableProp from a single shared spec holding the asset names, the material getter, a
 * box bound and three vectors; the class adds no behaviour.
 */
#include "gameobject/PrizeCup.h"

#include "materials/GameMaterialManager.h"

namespace {

const HoldableProp::Spec& spec() {
    static const HoldableProp::Spec s{{"g_prizecup.awd", "t_prizecup.atf"}, "prizecup_geom", "t_prizecup", &GameMaterialManager::getMat_Common_DifTex, wk::BoundingVolume::Kind::Box,
                                      {0, 17.5, 0}, {90, 0, 0}, {90, 0, 0}};
    return s;
}

}  // namespace

PrizeCup::PrizeCup(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HoldableProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
