#pragma once

class GameLevel;

// The quick animation recorder of the level; shows nothing until opened.
class GameQuickCustomAnimManager {
public:
    explicit GameQuickCustomAnimManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameQuickCustomAnimManager() = default;

    GameQuickCustomAnimManager(const GameQuickCustomAnimManager&) = delete;
    GameQuickCustomAnimManager& operator=(const GameQuickCustomAnimManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

protected:
    GameLevel* gameLevel_;
};
