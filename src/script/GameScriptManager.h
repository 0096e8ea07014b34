#pragma once

class GameLevel;

// The level's build script and input scripts: loading, saving, recording and replay.
class GameScriptManager {
public:
    explicit GameScriptManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameScriptManager() = default;

    GameScriptManager(const GameScriptManager&) = delete;
    GameScriptManager& operator=(const GameScriptManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

    // Loads the level's build and input scripts and rebuilds the built objects.
    virtual void gotToBeCurrent() {}
    virtual bool saveInputScript() { return true; }
    virtual bool saveBuildScript() { return true; }

protected:
    GameLevel* gameLevel_;
};
