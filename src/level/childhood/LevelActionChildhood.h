#pragma once

#include "game/GameAction.h"

// The tick of the childhood level: the shared dispatch, then the level's goal logic.
class LevelActionChildhood : public GameAction {
public:
    explicit LevelActionChildhood(GameLevel* gameLevel) : GameAction(gameLevel) {}

    void onTimeTick() override;
};
