#pragma once

#include "game/GameLevel.h"

// The "island" level.
class LevelIsland : public GameLevel {
public:
    LevelIsland(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;
};
