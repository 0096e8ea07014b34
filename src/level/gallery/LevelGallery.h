#pragma once

#include "game/GameLevel.h"

class Gallery;

// The "gallery" level.
class LevelGallery : public GameLevel {
public:
    LevelGallery(std::string uniqueName, MainGame* game, int currentIndex);

    void gotToBeCurrent() override;

    // Each board turned to face the room and moved to its wall.
    static void placeBoards(Gallery& gallery);

protected:
    std::unique_ptr<GameAction> createGameAction() override;
};
