#pragma once

class MainGame;
class qorcore;

// Photos of the 3D view and the photo screen.
class GamePictureManager {
public:
    explicit GamePictureManager(MainGame* game) : game_(game) {}
    virtual ~GamePictureManager() = default;

    GamePictureManager(const GamePictureManager&) = delete;
    GamePictureManager& operator=(const GamePictureManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyResize() {}
    // Takes a photo of the view and opens the photo screen. The screen comes with its own work; until then nothing opens.
    void captureScreen(const qorcore&) {}
    // Called each render after the 3D view is drawn.
    virtual void notifyLevelRender() {}

protected:
    MainGame* game_;
};
