#pragma once

class GameLevel;
class IUserCustomAnimOwner;
class qorcore;

// The custom animation editor of the level; shows nothing until opened.
class GameCustomAnimManager {
public:
    explicit GameCustomAnimManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameCustomAnimManager() = default;

    GameCustomAnimManager(const GameCustomAnimManager&) = delete;
    GameCustomAnimManager& operator=(const GameCustomAnimManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }
    // Opens the tool for the owner; the tool comes with its own work.
    virtual void handleUserCustomAnim(const qorcore&, IUserCustomAnimOwner* owner) {}

protected:
    GameLevel* gameLevel_;
};
