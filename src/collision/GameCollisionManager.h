#pragma once

class GameLevel;

// Collision queries between the level's shapes.
class GameCollisionManager {
public:
    explicit GameCollisionManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameCollisionManager() = default;

    GameCollisionManager(const GameCollisionManager&) = delete;
    GameCollisionManager& operator=(const GameCollisionManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

protected:
    GameLevel* gameLevel_;
};
