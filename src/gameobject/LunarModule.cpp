/*
 * Builds one mesh from two geometries with a blocking sphere on it, and later moves that mesh by a
 * timed plan. fireRotate fills in the plan and registers for ticks; actOnTimeTick then advances it
 * until its duration is used up and unregisters.
 */
#include "gameobject/LunarModule.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

namespace {
constexpr double kTickMs = 40.0;
}

LunarModule::LunarModule(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_lunarmodule.awd", "t_metalgold.atf", "t_controlpanel.atf"});
}

LunarModule::~LunarModule() = default;

void LunarModule::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* r = gameLevel_->gameMaterialManager()->getMat_Common_DifTex_Repeat();
    mesh_ = kit_.multiMesh(kit_.combine({"lunarmodule_geom", "lunarmoduleinner_geom"}),
                           {{r, kit_.settingFor("t_metalgold")}, {r, kit_.settingFor("t_controlpanel")}},
                           wk::BoundingVolume::Kind::Box, false);
    if (mesh_) addToScene(*mesh_);
    block_ = kit_.sphere(mesh_, {0, 250, 0}, 250, GameCollisionManager::COLLISION_CHANNEL_BLOCK);
    kit_.reportMissing();
}

void LunarModule::fireRotate() {
    if (!mesh_) return;
    // A new mover replaces any earlier one, so a second call drops the old plan and its progress.
    mover_ = std::make_unique<wk::Mover>(mesh_);
    wk::MoverPlan& p = mover_->plan();
    p.duration = ROTATE_MS;
    // At -3 degrees a second, 60 seconds give -180 degrees, the half turn.
    p.startSpinVelocity.x = ROTATE_SPIN;
    p.startOffsetVelocity = ROTATE_SPEED;
    p.restart();
    registerActing();
}

void LunarModule::actOnTimeTick() {
    // The end is tested before advancing, so the tick after the last step is the one that
    // unregisters.
    if (!mover_ || mover_->plan().executed >= mover_->plan().duration) {
        unRegisterActing();
        return;
    }
    mover_->advance(kTickMs);
}
