#pragma once

class GameLevel;

// Ground-height queries over the level's terrain and path surfaces.
class GamePathManager {
public:
    explicit GamePathManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GamePathManager() = default;

    GamePathManager(const GamePathManager&) = delete;
    GamePathManager& operator=(const GamePathManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

protected:
    GameLevel* gameLevel_;
};
