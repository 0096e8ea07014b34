#pragma once

#include "game/GameAction.h"

// The tick of the spaceshuttle level: the shared dispatch, then the level's goal logic.
class LevelActionSpaceShuttle : public GameAction {
public:
    explicit LevelActionSpaceShuttle(GameLevel* gameLevel) : GameAction(gameLevel) {}

    void onTimeTick() override;
};
