/*
 * Builds the book and its mover at birth but leaves the mover at rest. showBook() registers the
 * tick, which advances the mover until its plan is used up, then unregisters and sets bShowing.
 * That flag therefore means the rise is over, not that the book is visible.
 */
#include "gameobject/StoneBook.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

namespace {
constexpr double kRiseMs = 10000.0;
constexpr double kTickMs = 40.0;
}  // namespace

StoneBook::StoneBook(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_stonebook.awd", "t_rock4.atf", "t_rock5.atf"});
}

StoneBook::~StoneBook() = default;

void StoneBook::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* r = gameLevel_->gameMaterialManager()->getMat_Common_DifTex_Repeat();
    mesh_ = kit_.multiMesh(kit_.combine({"stonebooktop_geom", "stonebookbottom_geom"}),
                           {{r, kit_.settingFor("t_rock4")}, {r, kit_.settingFor("t_rock5")}},
                           wk::BoundingVolume::Kind::Box, false);
    if (mesh_) {
        mover_ = std::make_unique<wk::Mover>(mesh_);
        wk::MoverPlan& plan = mover_->plan();
        plan.startOffsetVelocity = 0.25;  // one unit a tick
        plan.offsetDirectionX = -90.0;    // straight up
        // 10000 ms in ticks of 40 ms is 250 ticks, which at one unit each makes the rise of 250
        // units.
        plan.duration = kRiseMs;
        plan.restart();
    }
    kit_.path(mesh_, "stonebookpath0_geom", false);
    if (mesh_) addToScene(*mesh_);
    kit_.reportMissing();
}

void StoneBook::showBook() {
    if (mesh_) mesh_->setVisible(true);
    registerActing();
}

void StoneBook::actOnTimeTick() {
    // Tested before the step, so bShowing turns true on the tick after the last movement; without
    // a mover it does so on the first tick.
    if (!mover_ || mover_->plan().executed >= mover_->plan().duration) {
        unRegisterActing();
        bShowing = true;
        return;
    }
    mover_->advance(kTickMs);
}
