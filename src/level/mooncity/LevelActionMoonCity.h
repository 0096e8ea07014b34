#pragma once

#include "game/GameAction.h"

// The tick of the mooncity level: the shared dispatch, then the level's goal logic.
class LevelActionMoonCity : public GameAction {
public:
    explicit LevelActionMoonCity(GameLevel* gameLevel) : GameAction(gameLevel) {}

    void onTimeTick() override;
};
