/*
 * Hands HoldableProp the stamp's table row and adds a touch capsule to the mesh through the
 * buildExtras hook.
 */
#include "gameobject/Stamp.h"

#include "collision/GameCollisionManager.h"
#include "materials/GameMaterialManager.h"

namespace {

const HoldableProp::Spec& spec() {
    static const HoldableProp::Spec s{{"g_stamp.awd", "t_stamp.atf"}, "stamp_geom", "t_stamp",
                                      &GameMaterialManager::getMat_Common_DifTex, wk::BoundingVolume::Kind::Sphere,
                                      {0, 4, 0}, {0, 0, 0}, {0, 0, 0}};
    return s;
}

}  // namespace

Stamp::Stamp(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HoldableProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}

void Stamp::buildExtras() {
    // The axis starts half a unit below the origin, where the face lies, so the capsule reaches
    // past the face.
    stampTipCollision = kit().capsule(mesh(), {-1, -0.5, 0}, {1, 1.5, 0}, 1, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
}
