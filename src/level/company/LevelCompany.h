#pragma once

#include "game/GameLevel.h"

// The "company" level.
class LevelCompany : public GameLevel {
public:
    LevelCompany(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;
};
