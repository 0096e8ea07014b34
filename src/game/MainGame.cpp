/*
 * Takes the game from its cover to the first level and from one level to the next. placeOnStage
 * makes the managers and listeners; two EnterFrame events then run initGame and build the first
 * level. Every new level waits in levelRequestToBeCurrent_ until notifyLevelAssetReady arranges
 * takeOver for a render, which ends the old level and moves the new one into currentGameLevel_.
 * While that waiting slot is filled, requestToBeCurrent refuses further switches.
 * notifyLevelRender clears the cover or logo on a level's first render and counts down delayed
 * requests.
 */
#include "game/MainGame.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/GameLocalManager.h"
#include "game/GamePictureManager.h"
#include "game/GameStoryManager.h"
#include "game/GameVideoManager.h"
#include "gamepad/GamepadManager.h"
#include "obj/system/GameObjectManager.h"
#include "platform/core/MemoryRelease.h"
#include "platform/core/PlatformError.h"
#include "platform/display/FrameClip.h"
#include "platform/stage/Stage.h"
#include "script/GameScriptManager.h"
#include "support/core/GameSupport.h"
#include "support/core/IntegerObject.h"

#include <algorithm>

namespace {
// Below the level's frame loop (priority 2), so a take-over runs after the old level's frame.
constexpr int kTakeOverPriority = 0;
// Frames into a level when the memory the level before it freed goes back to the system: by then
// the renderer has dropped that level's textures too, and no first frame waits for it.
constexpr int kReturnFreedMemoryAt = 128;
}  // namespace

MainGame::MainGame(std::string uniqueName) : uniqueName_(std::move(uniqueName)) {}

// The level is a member, so it dies before the Group2D base does. Taking it out first keeps the
// container from being left with a dead child.
MainGame::~MainGame() {
    if (currentGameLevel_ && currentGameLevel_->parent() == this) removeChild(*currentGameLevel_);
}

std::unique_ptr<GamepadManager> MainGame::createGamepadManager() { return std::make_unique<GamepadManager>(this); }

// stage_ doubles as the run-once guard: a second call returns before it can replace managers or
// add listeners twice.
void MainGame::placeOnStage(wk::Stage& stage) {
    if (stage_) return;
    stage_ = &stage;

    gamepadManager_ = createGamepadManager();
    gameVideoManager_ = std::make_unique<GameVideoManager>(this);
    gamePictureManager_ = std::make_unique<GamePictureManager>(this);
    gameStoryManager_ = std::make_unique<GameStoryManager>(this);
    gameLocalManager_ = std::make_unique<GameLocalManager>(this);
    gameInfoManager_ = std::make_unique<GameInfoManager>(this);

    // The handlers capture this, so each connection is kept in a member and ends with this object.
    resizeConnection_ = stage.listen(wk::StageEvent::Resize, [this] { onResize(); });
    deactivateConnection_ = stage.listen(wk::StageEvent::Deactivate, [this] { onDeactive(); });
    activateConnection_ = stage.listen(wk::StageEvent::Activate, [this] {
        if (gameSupport_) gameSupport_->notifyActivated();
    });
    startupConnection_ = stage.listen(wk::StageEvent::EnterFrame, [this] { onStartupFrame(); });

    if (gameInit_) addChild(*gameInit_);
    // Fits the cover at once, without waiting for the first resize event.
    onResize();
}

// A game must override this; the base version has no level to build.
std::unique_ptr<GameLevel> MainGame::createGameLevel(int) { throw wk::PlatformError("MainGame.createGameLevel"); }

int MainGame::getFirstGameLevel() { return loadUnlockLevelIndex(); }

// Phases 0 and 1 take one EnterFrame each. Phase 2 waits for the first level's first render, and
// phase 3 is normal play; notifyLevelRender makes that last step.
void MainGame::onStartupFrame() {
    if (startupPhase_ == 0) {
        // A store failure is shown once and the game starts all the same: trying again every
        // frame would only repeat the message and keep the player on the cover.
        try {
            initGame();
        } catch (const wk::PlatformError& e) {
            if (gameInfoManager_) gameInfoManager_->setRenderDialog(e.what());
        }
        startupPhase_ = 1;
    } else if (startupPhase_ == 1) {
        levelRequestToBeCurrent_ = createGameLevel(getFirstGameLevel());
        startupPhase_ = 2;
        startupConnection_.disconnect();
        // The level is stored before initLevel runs, because notifyLevelAssetReady ignores a call
        // that finds levelRequestToBeCurrent_ empty.
        if (levelRequestToBeCurrent_) levelRequestToBeCurrent_->initLevel();
    }
}

void MainGame::onResize() {
    if (!stage_) return;
    const double w = stage_->width();
    const double h = stage_->height();
    // Scales a clip to fit inside maxW x maxH and centres it on the stage. For example, a 200 x
    // 100 clip whose bounds start at x = -100, y = 0, fitted to a full 800 x 600 stage, gets s =
    // min(4, 6) = 4, X = 0 + 400 and Y = 100.
    auto fit = [](wk::FrameClip* clip, double maxW, double maxH, double stageW, double stageH) {
        if (!clip) return;
        const wk::Rect2D b = clip->localBounds();
        const double cw = b.width;
        const double ch = b.height;
        // An empty clip would cause a division by zero below.
        if (cw <= 0 || ch <= 0) return;
        // The smaller ratio keeps the proportions and lets neither side overrun its limit.
        const double s = std::min(maxW / cw, maxH / ch);
        clip->setScaleX(s);
        clip->setScaleY(s);
        // The bounds need not start at the clip's origin, so their scaled offset is taken off
        // again.
        clip->setX((stageW - cw * s) / 2 - b.x * s);
        clip->setY((stageH - ch * s) / 2 - b.y * s);
    };
    fit(gameLogo_.get(), w / 2, h / 2, w, h);
    fit(gameInit_.get(), w, h, w, h);

    if (currentGameLevel_) currentGameLevel_->notifyResize();
    if (gameInfoManager_) gameInfoManager_->notifyResize();
    if (gameVideoManager_) gameVideoManager_->notifyResize();
    if (gamePictureManager_) gamePictureManager_->notifyResize();
    if (gameStoryManager_) gameStoryManager_->notifyResize();
    if (gameLocalManager_) gameLocalManager_->notifyResize();
    if (gameSupport_) gameSupport_->notifyResize();
}

void MainGame::onDeactive() {
    if (currentGameLevel_) {
        // Build mode and play have separate scripts; only the one in use is saved here.
        if (currentGameLevel_->gameObjectManager()->bBuilding()) {
            currentGameLevel_->gameScriptManager()->saveBuildScript();
        } else {
            currentGameLevel_->gameScriptManager()->saveInputScript();
        }
    }
    if (gameSupport_) gameSupport_->notifyDeactivated();
}

// Returns true when a switch has begun or the countdown has been set or cleared, and false when
// the request is refused. A delayed request keeps only its index: when it fires, the story path is
// empty and bAutoSaveScript is true.
bool MainGame::requestToBeCurrent(int levelIndex, const std::string& storyPath, bool bAutoSaveScript,
                                  int delayMilliseconds) {
    if (levelRequestToBeCurrent_) return false;

    if (delayMilliseconds > 0) {
        // A delayed request for the level already being played cancels a running countdown. For
        // another index, it replaces the earlier target and starts the time afresh.
        if (currentGameLevel_ && levelIndex == currentGameLevel_->currentIndex()) {
            levelRequestDelayIndex_ = -1;
            countdownTime_ = 0;
        } else {
            levelRequestDelayIndex_ = levelIndex;
            countdownTime_ = delayMilliseconds;
        }
        return true;
    }

    // An index the level table does not hold is refused before anything is stopped or blocked,
    // so the current level stays playable.
    if (!isGameLevelIndex(levelIndex)) return false;

    // Input and the level stop before the scripts are saved and the next level is built. The
    // failure branch below must undo both.
    if (gamepadManager_) gamepadManager_->requestStopPadInput();
    if (currentGameLevel_) {
        currentGameLevel_->requestLevelBlock();
        // A switch that lands in build mode keeps what was placed, as leaving by "game" would.
        if (currentGameLevel_->gameObjectManager()->bBuilding()) currentGameLevel_->gameScriptManager()->saveBuildScript();
        if (bAutoSaveScript) currentGameLevel_->gameScriptManager()->saveInputScript();
    }
    // Set before createGameLevel, so a level that reads the path while it is built gets the new
    // one.
    if (!storyPath.empty()) gameSupport_->setCurrentStoryPath(storyPath);

    std::unique_ptr<GameLevel> level = createGameLevel(levelIndex);
    if (!level) {
        // No level came, so the current one becomes playable again and the waiting slot stays
        // empty for another request.
        if (currentGameLevel_) currentGameLevel_->requestLevelUnblock();
        if (gamepadManager_) gamepadManager_->requestStartPadInput();
        return false;
    }
    levelRequestToBeCurrent_ = std::move(level);
    levelRequestToBeCurrent_->initLevel();

    if (gameLogo_) {
        addChild(*gameLogo_);
        gameLogo_->restart();
    }
    if (gameSupport_) gameSupport_->notifyLevelSwitchStart();
    if (gameVideoManager_) gameVideoManager_->notifyLevelSwitchStart();
    return true;
}

// Only arranges the take-over. The old level stays current until the render, so it is not
// destroyed inside this call.
void MainGame::notifyLevelAssetReady() {
    if (!stage_ || !levelRequestToBeCurrent_) return;
    takeOverConnection_ = stage_->listen(wk::StageEvent::Render, [this] { takeOver(); }, kTakeOverPriority, true);
    stage_->requestRender();
}

void MainGame::takeOver() {
    // One take-over per notice: without this, the listener would run again on later renders.
    takeOverConnection_.disconnect();
    if (!levelRequestToBeCurrent_) return;
    if (currentGameLevel_) {
        // A frame the recorder counted still sits in the old view's pack buffer.
        if (gameVideoManager_) gameVideoManager_->finishPendingCopy();
        // The old level ends and is freed before the new one becomes current, so two levels are
        // never current together. currentGameLevel_ is null in between.
        currentGameLevel_->ceaseToBeCurrent();
        currentGameLevel_.reset();
    }
    // The move leaves levelRequestToBeCurrent_ null, which opens requestToBeCurrent again, even
    // for a call made from gotToBeCurrent.
    currentGameLevel_ = std::move(levelRequestToBeCurrent_);
    currentGameLevel_->gotToBeCurrent();
    if (gameSupport_) gameSupport_->notifyLevelSwitchEnd();
    if (gameVideoManager_) gameVideoManager_->notifyLevelSwitchEnd();
}

void MainGame::notifyLevelRender() {
    if (currentGameLevel_ && currentGameLevel_->renderCount() == kReturnFreedMemoryAt) wk::MemoryRelease::returnFreePages();
    // A render count of 0 marks the level's first render. For the first level it removes the cover
    // and ends start-up; for later levels it removes the logo that requestToBeCurrent added.
    if (currentGameLevel_ && currentGameLevel_->renderCount() == 0) {
        if (startupPhase_ == 2) {
            if (gameInit_ && contains(*gameInit_)) removeChild(*gameInit_);
            startupPhase_ = 3;
        } else if (startupPhase_ == 3) {
            if (gameLogo_ && contains(*gameLogo_)) removeChild(*gameLogo_);
        }
    }

    if (countdownTime_ > 0) {
        // Each call takes off 40 ms, so a 3000 ms delay runs out after 75 calls. The clamp makes
        // sure that 0 is hit exactly for delays that are not multiples of 40.
        countdownTime_ = std::max(0, countdownTime_ - 40);
        if (countdownTime_ == 0) {
            const int target = levelRequestDelayIndex_;
            // The countdown is already 0 here, so a refused request is dropped and not tried
            // again.
            requestToBeCurrent(target);
            levelRequestDelayIndex_ = -1;
        } else if (gameInfoManager_) {
            // Adding 1 keeps the text from showing 0: 2960 ms left gives 3, 960 gives 1 and 40
            // still gives 1.
            const int seconds = 1 + countdownTime_ / 1000;
            gameInfoManager_->setRenderDialog("<font color='#c0ffc0'>Going to Level " +
                                                  std::to_string(levelRequestDelayIndex_) + " in " +
                                                  std::to_string(seconds) + " seconds...</font>",
                                              40);
        }
    }
}

// Needs gameSupport_. By default the second start-up frame comes here through getFirstGameLevel,
// so a derived class must have filled it by the end of initGame.
int MainGame::loadUnlockLevelIndex() { return loadIntegerObject(*gameSupport_, getUnlockLevelPath()); }

void MainGame::saveUnlockLevelIndex(int unlockLevelIndex) {
    saveIntegerObject(*gameSupport_, unlockLevelIndex, getUnlockLevelPath());
}
