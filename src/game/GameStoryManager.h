#pragma once

class MainGame;
class qorcore;

// The story forum screen.
class GameStoryManager {
public:
    explicit GameStoryManager(MainGame* game) : game_(game) {}
    virtual ~GameStoryManager() = default;

    GameStoryManager(const GameStoryManager&) = delete;
    GameStoryManager& operator=(const GameStoryManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyResize() {}
    // Opens the story forum screen. The screen comes with its own work; until then nothing opens.
    void prepareStory(const qorcore&) {}

protected:
    MainGame* game_;
};
