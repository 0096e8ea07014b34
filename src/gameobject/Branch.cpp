/*
 * Sets up a box-bounded prop from one model and one bark texture by handing HoldableProp a fixed
 * spec, built on first use and shared by later branches.
 */
#include "gameobject/Branch.h"

#include "materials/GameMaterialManager.h"

namespace {

const HoldableProp::Spec& spec() {
    static const HoldableProp::Spec s{{"g_branch.awd", "t_treebark2.atf"}, "branch_geom", "t_treebark2", &GameMaterialManager::getMat_Common_DifTex_Repeat, wk::BoundingVolume::Kind::Box,
                                      {0, 0, 0}, {45, 0, 0}, {45, 0, 0}};
    return s;
}

}  // namespace

Branch::Branch(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HoldableProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
