#pragma once

class MainGame;

// Photos of the 3D view and the photo screen.
class GamePictureManager {
public:
    explicit GamePictureManager(MainGame* game) : game_(game) {}
    virtual ~GamePictureManager() = default;

    GamePictureManager(const GamePictureManager&) = delete;
    GamePictureManager& operator=(const GamePictureManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyResize() {}
    // Called each render after the 3D view is drawn.
    virtual void notifyLevelRender() {}

protected:
    MainGame* game_;
};
