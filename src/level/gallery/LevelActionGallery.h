#pragma once

#include "game/GameAction.h"

// The tick of the gallery level: the shared dispatch, then the level's goal logic.
class LevelActionGallery : public GameAction {
public:
    explicit LevelActionGallery(GameLevel* gameLevel) : GameAction(gameLevel) {}

    void onTimeTick() override;
};
