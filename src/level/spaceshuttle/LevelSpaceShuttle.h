#pragma once

#include "game/GameLevel.h"
#include "platform/core/Signal.h"

#include <vector>

// The "spaceshuttle" level: the launch site on the ground and the space layer 512000 above it.
class LevelSpaceShuttle : public GameLevel {
public:
    LevelSpaceShuttle(std::string uniqueName, MainGame* game, int currentIndex);
    ~LevelSpaceShuttle() override;

    void gotToBeCurrent() override;

protected:
    std::unique_ptr<GameAction> createGameAction() override;

private:
    void placeScene();
    void wireEvents();

    std::vector<wk::ScopedConnection> connections_;
};
