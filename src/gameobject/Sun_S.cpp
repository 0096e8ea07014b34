/*
 * Has BackdropParts make a disc from the requested texture at birth and places it in the scene.
 */
#include "gameobject/Sun_S.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

Sun_S::Sun_S(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"t_sun_s.atf"});
}

Sun_S::~Sun_S() = default;

void Sun_S::actOnBirth() {
    GameObject::actOnBirth();
    mesh_ = BackdropParts::disc(gameLevel_, kit_, "t_sun_s");
    // The disc may come back null; then nothing is added and sunSprite3D() stays null.
    if (mesh_) addToScene(*mesh_);
    kit_.reportMissing();
}
