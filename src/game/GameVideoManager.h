#pragma once

class MainGame;
class qorcore;

// Video capture of the 3D view and its record controls.
class GameVideoManager {
public:
    explicit GameVideoManager(MainGame* game) : game_(game) {}
    virtual ~GameVideoManager() = default;

    GameVideoManager(const GameVideoManager&) = delete;
    GameVideoManager& operator=(const GameVideoManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyResize() {}
    // Opens the video screen. The screen comes with its own work; until then nothing opens.
    void recordScreen(const qorcore&) {}
    virtual void notifyLevelSwitchStart() {}
    virtual void notifyLevelSwitchEnd() {}
    // Called each render after the 3D view is drawn.
    virtual void notifyLevelRender() {}

protected:
    MainGame* game_;
};
