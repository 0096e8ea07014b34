#pragma once

class MainGame;

// The local story screen.
class GameLocalManager {
public:
    explicit GameLocalManager(MainGame* game) : game_(game) {}
    virtual ~GameLocalManager() = default;

    GameLocalManager(const GameLocalManager&) = delete;
    GameLocalManager& operator=(const GameLocalManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyResize() {}

protected:
    MainGame* game_;
};
