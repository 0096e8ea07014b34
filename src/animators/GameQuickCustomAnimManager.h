#pragma once

class GameLevel;
class IUserCustomAnimOwner;
class qorcore;

// The quick animation recorder of the level; shows nothing until opened.
class GameQuickCustomAnimManager {
public:
    explicit GameQuickCustomAnimManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameQuickCustomAnimManager() = default;

    GameQuickCustomAnimManager(const GameQuickCustomAnimManager&) = delete;
    GameQuickCustomAnimManager& operator=(const GameQuickCustomAnimManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }
    // Opens the tool for the owner; the tool comes with its own work.
    virtual void handleUserQuickCustomAnim(const qorcore&, IUserCustomAnimOwner* owner) {}

protected:
    GameLevel* gameLevel_;
};
