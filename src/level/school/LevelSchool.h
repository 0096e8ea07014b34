/*
 * Registers the school's props, lays out its scene when made current and supplies its action.
 */
#pragma once

#include "game/GameLevel.h"

// The "school" level.
class LevelSchool : public GameLevel {
public:
    LevelSchool(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;
};
