#pragma once

#include "game/GameLevel.h"
#include "platform/core/Signal.h"

// The "mooncity" level: a home on the ground and a moon base 512000 above it.
class LevelMoonCity : public GameLevel {
public:
    LevelMoonCity(std::string uniqueName, MainGame* game, int currentIndex);
    ~LevelMoonCity() override;

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;

private:
    void placeScene();

    wk::ScopedConnection helmetButton_;
};
