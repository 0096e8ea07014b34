#pragma once

#include "game/GameLevel.h"

// The "gallery" level.
class LevelGallery : public GameLevel {
public:
    LevelGallery(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;
};
