/*
 * Builds one flat textured plane at birth from geometry made in code and a single requested
 * texture.
 */
#include "gameobject/Road.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"

Road::Road(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request("t_road2.atf");
}

Road::~Road() = default;

void Road::actOnBirth() {
    GameObject::actOnBirth();
    // LENGTH / WIDTH is 200000 / 1000 = 200 repeats along the road against 1 across, so each tile
    // covers a square, and the material has to be the repeating one.
    wk::Geometry* plane = kit_.keep(wk::Primitives::plane(LENGTH, WIDTH, 1, 1, false, false, LENGTH / WIDTH, 1.0));
    roadMesh_ = kit_.mesh(plane, gameLevel_->gameMaterialManager()->getMat_Common_DifTex_Repeat(),
                          kit_.settingFor("t_road2"), wk::BoundingVolume::Kind::Box, false);
    if (roadMesh_) addToScene(*roadMesh_);
    kit_.reportMissing();
}
