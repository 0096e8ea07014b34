/*
 * Declares the hooks a game overrides and the state that start-up and level switches share. A
 * derived class supplies gameSupport_ and, if wanted, the logo and cover, and overrides
 * createGameLevel. Levels are owned here, first as the waiting request and then as the current
 * level. The accessors lend plain pointers, so a pointer to the current level must not be kept
 * across a switch.
 */
#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"

#include <map>
#include <memory>
#include <string>

namespace wk {
class FrameClip;
class Stage;
}  // namespace wk

class GameInfoManager;
class GameLevel;
class GameLocalManager;
class GamePictureManager;
class GameStoryManager;
class GameSupport;
class GameVideoManager;
class GamepadManager;

// The application object: the root 2D container (the current level's view at the bottom, the
// overlay and every screen above it), the owner of the support facade and the game-wide
// managers, the start-up phases and the level switches.
class MainGame : public wk::Group2D {
public:
    explicit MainGame(std::string uniqueName);
    ~MainGame() override;

    // Placement on the stage: managers, stage listeners, the cover. Runs once.
    void placeOnStage(wk::Stage& stage);

    // Hands ownership to the caller. A null result makes requestToBeCurrent return false and
    // unblock the current level.
    virtual std::unique_ptr<GameLevel> createGameLevel(int levelIndex);
    // Whether createGameLevel builds a level for this index.
    virtual bool isGameLevelIndex(int levelIndex) const { return levelIndex >= 0; }
    virtual int getFirstGameLevel();
    // Runs on the first EnterFrame after placement. A PlatformError thrown here is shown as a
    // message and start-up goes on.
    virtual void initGame() {}
    virtual void onDeactive();
    virtual void onResize();

    bool requestToBeCurrent(int levelIndex, const std::string& storyPath = {}, bool bAutoSaveScript = true,
                            int delayMilliseconds = 0);
    // Does nothing before placement or when no level is waiting.
    virtual void notifyLevelAssetReady();
    // Meant for once per render, as each call moves the countdown on. A level's first call must
    // come while its renderCount is still 0, or the cover or logo stays.
    void notifyLevelRender();

    int loadUnlockLevelIndex();
    void saveUnlockLevelIndex(int unlockLevelIndex);
    static const char* getUnlockLevelPath() { return "unlocklevel.dat"; }

    bool bLowGraphics() const { return bLowGraphics_; }
    GameSupport* gameSupport() const { return gameSupport_.get(); }
    GamepadManager* gamepadManager() const { return gamepadManager_.get(); }
    GameVideoManager* gameVideoManager() const { return gameVideoManager_.get(); }
    GamePictureManager* gamePictureManager() const { return gamePictureManager_.get(); }
    GameStoryManager* gameStoryManager() const { return gameStoryManager_.get(); }
    GameLocalManager* gameLocalManager() const { return gameLocalManager_.get(); }
    GameInfoManager* gameInfoManager() const { return gameInfoManager_.get(); }
    const std::string& uniqueName() const { return uniqueName_; }
    GameLevel* currentGameLevel() const { return currentGameLevel_.get(); }
    // Null except between a request and its take-over.
    GameLevel* levelRequestToBeCurrent() const { return levelRequestToBeCurrent_.get(); }
    int levelRequestDelayIndex() const { return levelRequestDelayIndex_; }
    int countdownTime() const { return countdownTime_; }
    int startupPhase() const { return startupPhase_; }
    const std::map<std::string, std::string>& applicationInfo() const { return applicationInfo_; }
    wk::FrameClip* gameLogo() const { return gameLogo_.get(); }
    wk::FrameClip* gameInit() const { return gameInit_.get(); }
    // Valid only after placeOnStage; bOnStage tells whether that has happened.
    wk::Stage& stage() const { return *stage_; }
    bool bOnStage() const { return stage_ != nullptr; }

protected:
    // Game-wide managers are made at placement; tests and later screens replace the defaults.
    virtual std::unique_ptr<GamepadManager> createGamepadManager();

    bool bLowGraphics_ = false;
    std::unique_ptr<GameSupport> gameSupport_;
    std::unique_ptr<wk::FrameClip> gameLogo_;
    std::unique_ptr<wk::FrameClip> gameInit_;
    std::map<std::string, std::string> applicationInfo_;

private:
    void onStartupFrame();
    void takeOver();

    std::string uniqueName_;
    wk::Stage* stage_ = nullptr;

    // The managers are null until placeOnStage, which is why the methods test them before use.
    std::unique_ptr<GamepadManager> gamepadManager_;
    std::unique_ptr<GameVideoManager> gameVideoManager_;
    std::unique_ptr<GamePictureManager> gamePictureManager_;
    std::unique_ptr<GameStoryManager> gameStoryManager_;
    std::unique_ptr<GameLocalManager> gameLocalManager_;
    std::unique_ptr<GameInfoManager> gameInfoManager_;

    // Declared after the support facade and the managers, so the levels are destroyed before them
    // and can still reach them while going.
    std::unique_ptr<GameLevel> currentGameLevel_;
    std::unique_ptr<GameLevel> levelRequestToBeCurrent_;

    // Milliseconds left of a delayed request; 0 means that none is running.
    int countdownTime_ = 0;
    int levelRequestDelayIndex_ = -1;
    // 0 before initGame, 1 before the first level is built, 2 until its first render, 3 from then
    // on.
    int startupPhase_ = 0;

    // Declared last, so the listeners are cut first in destruction, before the members their
    // handlers use.
    wk::ScopedConnection resizeConnection_;
    wk::ScopedConnection deactivateConnection_;
    wk::ScopedConnection activateConnection_;
    wk::ScopedConnection startupConnection_;
    wk::ScopedConnection takeOverConnection_;
};
