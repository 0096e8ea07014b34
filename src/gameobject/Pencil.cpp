/*
 * Describes the pencil to HoldableProp through one shared spec and adds a thin touch capsule at
 * its tip.
 */
#include "gameobject/Pencil.h"

#include "collision/GameCollisionManager.h"
#include "materials/GameMaterialManager.h"

namespace {

const HoldableProp::Spec& spec() {
    static const HoldableProp::Spec s{{"g_pencil.awd", "t_pencil.atf"}, "pencil_geom", "t_pencil",
                                      &GameMaterialManager::getMat_Common_DifTex, wk::BoundingVolume::Kind::Box,
                                      {0, 16, 2}, {90, 0, 0}, {90, 0, 0}};
    return s;
}

}  // namespace

Pencil::Pencil(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HoldableProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}

void Pencil::buildExtras() {
    // The pointer is null until this hook runs. The capsule goes from y 0 to y 4 with radius 0.1.
    pencilTipCollision = kit().capsule(mesh(), {0, 0, 0}, {0, 4, 0}, 0.1, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
}
