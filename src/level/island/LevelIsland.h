#pragma once

#include "game/GameLevel.h"

// The "island" level: Andy4 alone on an island with a grave, a moai and an apple on a branch.
class LevelIsland : public GameLevel {
public:
    LevelIsland(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;

private:
    void placeScene();
};
