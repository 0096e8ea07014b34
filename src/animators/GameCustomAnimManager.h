#pragma once

class GameLevel;

// The custom animation editor of the level; shows nothing until opened.
class GameCustomAnimManager {
public:
    explicit GameCustomAnimManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameCustomAnimManager() = default;

    GameCustomAnimManager(const GameCustomAnimManager&) = delete;
    GameCustomAnimManager& operator=(const GameCustomAnimManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

protected:
    GameLevel* gameLevel_;
};
