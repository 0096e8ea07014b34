/*
 * Requests a single texture and, at birth, puts it on the unit sphere from BackdropParts, using
 * the level's moon material.
 */
#include "gameobject/Moon.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/UVAnimation.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

Moon::Moon(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"t_moon.atf"});
}

Moon::~Moon() = default;

void Moon::actOnBirth() {
    GameObject::actOnBirth();
    wk::MaterialSetting* setting = kit_.settingFor("t_moon");
    // Without the texture no sphere is made and moonMesh() stays null, so callers must check it;
    // the missing asset is still reported below.
    if (setting->texture) {
        mesh_ = kit_.mesh(BackdropParts::unitSphere(gameLevel_, kit_), gameLevel_->gameMaterialManager()->getMat_Moon(),
                          setting, wk::BoundingVolume::Kind::Sphere, false);
        addToScene(*mesh_);
    }
    kit_.reportMissing();
}
