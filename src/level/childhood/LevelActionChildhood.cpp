/*
 * Runs a level's fishing puzzle once per time tick: acting fish move, those touching the tin are
 * fixed to it, the first catch reveals the cup, Jack and the bus, and then the cup and Andy's body
 * go to the win check. The steps run in that order, so a catch has its effect within the same
 * tick. FISH, bActing_ and fishMovers_ share one index, and a fish whose mesh has the tin as
 * parent counts as caught.
 */
#include "level/childhood/LevelActionChildhood.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "gameobject/Fish.h"
#include "gameobject/Fishingtin.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Schoolbus.h"
#include "level/childhood/LevelSentenceChildhood_en.h"
#include "level/common/GameLevelSentence.h"
#include "level/common/LevelScene.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

#include <algorithm>

LevelActionChildhood::LevelActionChildhood(GameLevel* gameLevel)
    : LevelActionWin(gameLevel, std::make_unique<LevelSentenceChildhood_en>(gameLevel)) {
    fishingtincollision_v.reserve(16);
}

LevelActionChildhood::~LevelActionChildhood() = default;

// The index must be the fish's place in FISH. A mover already set there is destroyed, and the plan
// is filled in before restart() so that the run begins with these values.
void LevelActionChildhood::setFishMover(std::size_t i, wk::Mesh* fishMesh, double speed) {
    auto mover = std::make_unique<wk::Mover>(fishMesh);
    wk::MoverPlan& plan = mover->plan();
    plan.offsetDirectionY = -90.0;
    plan.startOffsetVelocity = speed;
    plan.restart();
    fishMovers_[i] = std::move(mover);
}

void LevelActionChildhood::onTimeTick() {
    GameAction::onTimeTick();
    // Stopped level time also holds back the sentences, the hotkey words and the win frame, not
    // just the fish.
    if (gameLevel_->bLevelTimeStopped()) return;
    levelSentence_->sessionTT();
    LevelScene::sendHotkeyWords(LevelScene::findHuman(gameLevel_, "Andy"));
    if (runWinFrame()) return;

    GameObjectManager* m = gameLevel_->gameObjectManager();
    std::array<Fish*, 4> fish{};
    bool bAnyActing = false;
    for (std::size_t i = 0; i < FISH.size(); ++i) {
        fish[i] = LevelScene::find<Fish>(gameLevel_, FISH[i].name);
        // True only for a fish that exists and has a mesh, so the loops below use both without
        // testing again.
        bActing_[i] = fish[i] && fish[i]->fishMesh() && m->isActing(fish[i]);
        bAnyActing = bAnyActing || bActing_[i];
    }
    for (std::size_t i = 0; i < FISH.size(); ++i) {
        if (!bActing_[i] || !fishMovers_[i]) continue;
        fishMovers_[i]->advance(GameLevel::FRAME_DELTA_TIME);
        // A fish that has sunk below z = 0 in the scene goes back to its starting place and keeps
        // swimming.
        if (fish[i]->fishMesh()->scenePosition().z < 0.0) fish[i]->fishMesh()->setPosition(FISH[i].start);
    }
    auto* tin = LevelScene::find<Fishingtin>(gameLevel_, "Fishingtin");
    wk::Mesh* tinMesh = tin ? tin->fishingtinMesh() : nullptr;
    if (bAnyActing && tinMesh && tin->fishingtinCollision()) {
        // Clearing keeps the capacity reserved in the constructor, so the vector is reused from
        // tick to tick.
        fishingtincollision_v.clear();
        gameLevel_->gameCollisionManager()->checkCollision(*tin->fishingtinCollision(),
                                                           GameCollisionManager::COLLISION_CHANNEL_TOUCH,
                                                           &fishingtincollision_v);
        for (std::size_t i = 0; i < FISH.size(); ++i) {
            if (!bActing_[i] || !fish[i]->fishCollision) continue;
            const wk::CollisionShape* capsule = fish[i]->fishCollision;
            if (std::find(fishingtincollision_v.begin(), fishingtincollision_v.end(), capsule) ==
                fishingtincollision_v.end())
                continue;
            // No longer acting, the fish is neither moved nor caught again from the next tick on.
            m->unRegisterActing(fish[i]);
            tinMesh->attach(*fish[i]->fishMesh(), true);
            // Set after the attach, so that inTin is a place relative to the tin and the fish
            // travels with it.
            fish[i]->fishMesh()->setPosition(FISH[i].inTin);
        }
    }
    auto* cup = LevelScene::find<PrizeCup>(gameLevel_, "Cup");
    wk::Mesh* cupMesh = cup ? cup->prizecupMesh() : nullptr;
    // The cup's own visibility records whether the reveal has happened, so the block runs its
    // course once.
    if (cupMesh && !cupMesh->visible() && tinMesh) {
        const bool bCaught = std::any_of(fish.begin(), fish.end(), [tinMesh](Fish* f) {
            return f && f->fishMesh() && f->fishMesh()->parent() == tinMesh;
        });
        if (bCaught) {
            cupMesh->setVisible(true);
            LevelScene::setBodyVisible(LevelScene::findHuman(gameLevel_, "Jack"), true);
            if (auto* bus = LevelScene::find<Schoolbus>(gameLevel_, "Schoolbus"); bus && bus->schoolbusMesh())
                bus->schoolbusMesh()->setVisible(true);
        }
    }
    HumanPlayer* andy = LevelScene::findHuman(gameLevel_, "Andy");
    // Either argument may be null, when the cup or Andy is not found.
    winIfHolding(cupMesh, andy ? andy->bodyMesh() : nullptr);
}
