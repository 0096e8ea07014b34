/*
 * Declares a level that registers its objects when built and arranges them on entry.
 */
#pragma once

#include "game/GameLevel.h"

// The "childhood" level.
class LevelChildhood : public GameLevel {
public:
    LevelChildhood(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;
};
