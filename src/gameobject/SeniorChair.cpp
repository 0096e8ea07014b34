/*
 * Joins two geometries into one mesh at birth, puts it in the scene and gives it a walkable path
 * element.
 */
#include "gameobject/SeniorChair.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"

SeniorChair::SeniorChair(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_seniorchair.awd", "t_leather.atf", "t_steel.atf"});
}

SeniorChair::~SeniorChair() = default;

void SeniorChair::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* r = gameLevel_->gameMaterialManager()->getMat_Common_DifTex_Repeat();
    // Settings follow the order of the geometry names: leather on chaircase_geom, steel on
    // chairbase_geom.
    mesh_ = kit_.multiMesh(kit_.combine({"chaircase_geom", "chairbase_geom"}),
                           {{r, kit_.settingFor("t_leather")}, {r, kit_.settingFor("t_steel")}},
                           wk::BoundingVolume::Kind::Box, false);
    // The scene takes a reference, so a null mesh has to be stopped here.
    if (mesh_) addToScene(*mesh_);
    kit_.path(mesh_, "chairpath0_geom", true);
    kit_.reportMissing();
}
