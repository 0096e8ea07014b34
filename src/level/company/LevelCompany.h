#pragma once

#include "game/GameLevel.h"

// The "company" level: the office lab with Andy3 and his three colleagues through a working day.
class LevelCompany : public GameLevel {
public:
    LevelCompany(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;

private:
    void placeScene();
};
