#pragma once

#include "support/forum/PostedStory.h"

#include <string>
#include <vector>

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

    // What the forum client reports.
    virtual void setStory_a(std::vector<PostedStory> stories) {}
    virtual void readPostStory() {}
    virtual void failPostStory(const std::string& text) {}
    virtual void successPostStory(const std::string& text) {}
    virtual void successDownloadStory(const std::string& text) {}
    virtual void failDownloadStory(const std::string& text) {}
    // Percent of the upload or the download moved so far.
    virtual void progressPostStory(int percent) {}
    virtual void progressDownloadStory(int percent) {}

protected:
    MainGame* game_;
};
