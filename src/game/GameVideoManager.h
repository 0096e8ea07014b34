#pragma once

class MainGame;

// Video capture of the 3D view and its record controls.
class GameVideoManager {
public:
    explicit GameVideoManager(MainGame* game) : game_(game) {}
    virtual ~GameVideoManager() = default;

    GameVideoManager(const GameVideoManager&) = delete;
    GameVideoManager& operator=(const GameVideoManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyResize() {}
    virtual void notifyLevelSwitchStart() {}
    virtual void notifyLevelSwitchEnd() {}
    // Called each render after the 3D view is drawn.
    virtual void notifyLevelRender() {}

protected:
    MainGame* game_;
};
