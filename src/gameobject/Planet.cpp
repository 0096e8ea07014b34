/*
 * Builds up to three textured spheres at birth and turns them on each time tick. They share one
 * unit sphere and one material and differ only in their setting. The movers made at birth are what
 * the tick advances.
 */
#include "gameobject/Planet.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/UVAnimation.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

Planet::Planet(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"t_mars.atf", "t_jupiter.atf", "t_venus.atf"});
}

Planet::~Planet() = default;

void Planet::actOnBirth() {
    GameObject::actOnBirth();
    wk::Geometry* sphere = BackdropParts::unitSphere(gameLevel_, kit_);
    GameMaterial* material = gameLevel_->gameMaterialManager()->getMat_Common_DifTex();
    // The order matters: the header's accessors read index 0 as Mars, 1 as Venus and 2 as Jupiter.
    const char* textures[] = {"t_mars", "t_venus", "t_jupiter"};
    for (int i = 0; i < 3; ++i) {
        wk::MaterialSetting* setting = kit_.settingFor(textures[i]);
        // A planet without its texture is left out; its accessor then returns null.
        if (!setting->texture) continue;
        meshes_[i] = kit_.mesh(sphere, material, setting, wk::BoundingVolume::Kind::Sphere, false);
        addToScene(*meshes_[i]);
        spins_.push_back(BackdropParts::spin(meshes_[i], {0, 1, 0}));
    }
    registerActing();
    kit_.reportMissing();
}

void Planet::actOnTimeTick() {
    for (auto& s : spins_) s->advance(BackdropParts::TICK_MS);
}
