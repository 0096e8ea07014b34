/*
 * Requests one texture and, at birth, has BackdropParts make a disc from it.
 */
#include "gameobject/Moon_S.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

Moon_S::Moon_S(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"t_moon_s.atf"});
}

Moon_S::~Moon_S() = default;

void Moon_S::actOnBirth() {
    GameObject::actOnBirth();
    mesh_ = BackdropParts::disc(gameLevel_, kit_, "t_moon_s");
    // The disc may be null; nothing is then added to the scene, and moonSprite3D() returns null.
    if (mesh_) addToScene(*mesh_);
    kit_.reportMissing();
}
