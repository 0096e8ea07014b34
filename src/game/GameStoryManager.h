#pragma once

class MainGame;

// The story forum screen.
class GameStoryManager {
public:
    explicit GameStoryManager(MainGame* game) : game_(game) {}
    virtual ~GameStoryManager() = default;

    GameStoryManager(const GameStoryManager&) = delete;
    GameStoryManager& operator=(const GameStoryManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyResize() {}

protected:
    MainGame* game_;
};
