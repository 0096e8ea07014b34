#pragma once

#include "game/GameLevel.h"

// The "spaceshuttle" level.
class LevelSpaceShuttle : public GameLevel {
public:
    LevelSpaceShuttle(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;
};
