/*
 * Builds a textured sphere at birth, together with a mover that turns it by a fixed step each
 * tick. Without the texture neither is made, and the ticks that still arrive do nothing.
 */
#include "gameobject/SmallEarth.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/UVAnimation.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

SmallEarth::SmallEarth(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"t_earth_small.atf"});
}

SmallEarth::~SmallEarth() = default;

void SmallEarth::actOnBirth() {
    GameObject::actOnBirth();
    wk::MaterialSetting* setting = kit_.settingFor("t_earth_small");
    if (setting->texture) {
        mesh_ = kit_.mesh(BackdropParts::unitSphere(gameLevel_, kit_),
                          gameLevel_->gameMaterialManager()->getMat_Common_DifTex(), setting,
                          wk::BoundingVolume::Kind::Sphere, false);
        addToScene(*mesh_);
        // Made after the mesh because the mover acts on it; the axis given is y.
        spin_ = BackdropParts::spin(mesh_, {0, 1, 0});
    }
    registerActing();
    kit_.reportMissing();
}

void SmallEarth::actOnTimeTick() {
    // The object is registered even when birth made no mover, hence the check.
    if (spin_) spin_->advance(BackdropParts::TICK_MS);
}
