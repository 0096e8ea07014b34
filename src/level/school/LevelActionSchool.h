#pragma once

#include "game/GameAction.h"

// The tick of the school level: the shared dispatch, then the level's goal logic.
class LevelActionSchool : public GameAction {
public:
    explicit LevelActionSchool(GameLevel* gameLevel) : GameAction(gameLevel) {}

    void onTimeTick() override;
};
