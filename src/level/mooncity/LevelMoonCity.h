#pragma once

#include "game/GameLevel.h"

// The "mooncity" level.
class LevelMoonCity : public GameLevel {
public:
    LevelMoonCity(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;
};
