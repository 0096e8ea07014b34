#pragma once

class MainGame;
class qorcore;

// The local story screen.
class GameLocalManager {
public:
    explicit GameLocalManager(MainGame* game) : game_(game) {}
    virtual ~GameLocalManager() = default;

    GameLocalManager(const GameLocalManager&) = delete;
    GameLocalManager& operator=(const GameLocalManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyResize() {}
    // Opens the local story screen. The screen comes with its own work; until then nothing opens.
    void prepareLocal(const qorcore&) {}

protected:
    MainGame* game_;
};
