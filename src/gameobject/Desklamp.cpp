/*
 * Builds an unlit lamp with a touch sphere and keeps both of its looks ready, so that switching it
 * means swapping one setting on the mesh. The files are requested at construction and used at
 * birth.
 */
#include "gameobject/Desklamp.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"

Desklamp::Desklamp(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_desklamp.awd", "t_desklamp_on.atf", "t_desklamp_off.atf"});
}

Desklamp::~Desklamp() = default;

void Desklamp::actOnBirth() {
    GameObject::actOnBirth();
    // Both settings are fetched now, though only the off one is used here, so a missing texture
    // for either is reported at birth.
    ms_desklamp_on = kit_.settingFor("t_desklamp_on");
    ms_desklamp_off = kit_.settingFor("t_desklamp_off");
    _desklampMesh = kit_.mesh(kit_.geometry("desklamp_geom"), gameLevel_->gameMaterialManager()->getMat_Common_DifTex(),
                              ms_desklamp_off, wk::BoundingVolume::Kind::Sphere, false);
    if (_desklampMesh) addToScene(*_desklampMesh);
    // Without a mesh this yields null, so the collision getter can return none.
    collision_ = kit_.sphere(_desklampMesh, {0, 1, 0}, 4, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
    kit_.reportMissing();
}
