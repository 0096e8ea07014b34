/*
 * Requests one model and one texture at construction, then at birth builds six unpickable meshes
 * that share a material and setting, without adding them to the scene.
 */
#include "gameobject/Bush.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"

Bush::Bush(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_bushes.awd", "t_bushes.atf"});
}

Bush::~Bush() = default;

void Bush::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* material = gameLevel_->gameMaterialManager()->getMat_Common_DifTexAlpha_DS();
    wk::MaterialSetting* setting = kit_.settingFor("t_bushes");
    // Slot i takes geometry i + 1, so bush1Mesh gets bush1_geom. A missing geometry leaves its
    // field null and the others still build.
    wk::Mesh** fields[] = {&bush1Mesh, &bush2Mesh, &bush3Mesh, &bush4Mesh, &bush5Mesh, &bush6Mesh};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = kit_.mesh(kit_.geometry("bush" + std::to_string(i + 1) + "_geom"), material, setting,
                               wk::BoundingVolume::Kind::Box, false);
    }
    kit_.reportMissing();
}
