#pragma once

#include "game/GameAction.h"

// The tick of the company level: the shared dispatch, then the level's goal logic.
class LevelActionCompany : public GameAction {
public:
    explicit LevelActionCompany(GameLevel* gameLevel) : GameAction(gameLevel) {}

    void onTimeTick() override;
};
