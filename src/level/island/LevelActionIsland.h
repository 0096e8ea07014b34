#pragma once

#include "game/GameAction.h"

// The tick of the island level: the shared dispatch, then the level's goal logic.
class LevelActionIsland : public GameAction {
public:
    explicit LevelActionIsland(GameLevel* gameLevel) : GameAction(gameLevel) {}

    void onTimeTick() override;
};
