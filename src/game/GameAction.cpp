/*
 * Runs a level's time tick once per render through the overridable onTimeTick, and hands births
 * and deaths on to the object concerned; nothing ticks while the object manager is still building.
 */
#include "game/GameAction.h"

#include "game/GameLevel.h"
#include "obj/base/GameObject.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"

void GameAction::notifyLevelRender() {
    GameObjectManager* manager = gameLevel_->gameObjectManager();
    if (manager->bBuilding()) return;

    auto* spirit = manager->getSpiritPlayer();
    if (!gameLevel_->bLevelBlocked()) {
        // The player's tick start and end run even when the level is paused; only the action
        // between them is skipped.
        if (spirit) spirit->notifyTimeTickStart();
        if (!gameLevel_->bLevelPaused()) onTimeTick();
        if (spirit) spirit->notifyTimeTickEnd();
    } else if (spirit) {
        spirit->moveCameraByPoke();
    }
}

void GameAction::onTimeTick() {
    GameObjectManager* manager = gameLevel_->gameObjectManager();
    if (gameLevel_->bLevelTimeStopped()) {
        auto* spirit = manager->getSpiritPlayer();
        if (!spirit) return;
        // While time is stopped, only the object the player controls acts.
        if (GameObject* controlled = manager->findByName(spirit->ref_ControlFGOName())) controlled->actOnTimeTick();
        return;
    }
    manager->walkActing([](GameObject* o) { o->actOnTimeTick(); });
}

void GameAction::onDeath(GameObject* gameObject) { gameObject->actOnDeath(); }

void GameAction::onBirth(GameObject* gameObject) { gameObject->actOnBirth(); }
