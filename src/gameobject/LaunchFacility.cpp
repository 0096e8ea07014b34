/*
 * Requests its assets on construction and, at birth, looks up each geometry and texture setting by
 * name, builds four building meshes and hangs two buttons on one of them. Birth runs in a fixed
 * order: the buttons are born, the meshes are made and put in the scene, and then paths and
 * buttons go onto the gantry. It ends by having the kit report what was missing.
 */
#include "gameobject/LaunchFacility.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/world/button/GameButton.h"
#include "platform/scene/Mesh.h"

namespace {
constexpr auto BOX = wk::BoundingVolume::Kind::Box;
}

// The parameter has been moved into the base by the time the buttons are made, so their names come
// from uniqueName_: "pad" would give "padFireSaturnVButton".
LaunchFacility::LaunchFacility(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)),
      fireSaturnVButton(std::make_unique<GameButton>(uniqueName_ + FIRE_BUTTON_SUFFIX, gameLevel_)),
      armsAwayButton(std::make_unique<GameButton>(uniqueName_ + ARMS_BUTTON_SUFFIX, gameLevel_)),
      kit_(*this, gameLevel_) {
    kit_.request({"g_launchfacility.awd", "t_metalrustedred.atf", "t_metalfloors.atf", "t_controlcenter.atf",
                  "t_headquartersbuilding.atf"});
}

// Without these resets kit_ would be destroyed before the buttons, since members go in reverse
// order of declaration.
LaunchFacility::~LaunchFacility() {
    // The buttons' meshes hang on the gantry; they go first.
    fireSaturnVButton.reset();
    armsAwayButton.reset();
}

void LaunchFacility::actOnBirth() {
    GameObject::actOnBirth();
    const bool fireBorn = kit_.bear(*fireSaturnVButton);
    const bool armsBorn = kit_.bear(*armsAwayButton);
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* a = materials->getMat_Common_DifTex();
    gantryMesh_ = kit_.mesh(kit_.geometry("gantry_geom"), a, kit_.settingFor("t_metalrustedred"), BOX, true);
    gantrytowerMesh_ = kit_.multiMesh(kit_.geometry("gantrytower_geom"),
                                      {{materials->getMat_Common_DifTex_Repeat(), kit_.settingFor("t_metalfloors")}},
                                      BOX, false);
    controlcenterMesh_ =
        kit_.mesh(kit_.geometry("controlcenter_geom"), a, kit_.settingFor("t_controlcenter"), BOX, false);
    headquartersbuildingMesh_ =
        kit_.mesh(kit_.geometry("headquartersbuilding_geom"), a, kit_.settingFor("t_headquartersbuilding"), BOX, false);
    // A mesh that could not be built is null and is skipped, so the others still appear.
    for (wk::Mesh* m : {gantryMesh_, gantrytowerMesh_, controlcenterMesh_, headquartersbuildingMesh_})
        if (m) addToScene(*m);
    kit_.path(gantryMesh_, "gantrypath0_geom", false);
    kit_.path(gantryMesh_, "gantrypath1_geom", true);
    if (fireBorn) CatalogueKit::hang(gantryMesh_, fireSaturnVButton->buttonMesh(), {-32057, 356, -120}, {0, 0, 65});
    if (armsBorn) CatalogueKit::hang(gantryMesh_, armsAwayButton->buttonMesh(), {2000, 1860, 2000}, {30, 0, 0});
    kit_.reportMissing();
}
