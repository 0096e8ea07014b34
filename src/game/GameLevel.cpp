/*
 * Builds a level's action and managers, puts the view on the stage while the level is current, and
 * drives each frame from the stage's events. A derived constructor calls constructLevel first;
 * gotToBeCurrent then connects the frame loop and ceaseToBeCurrent takes it down. Block, pause and
 * time-stop requests only set flags, which notifyLevelRender applies at the start of the next
 * render, so the managers, the action and the overlay see one state for the whole frame.
 */
#include "game/GameLevel.h"

#include "animators/GameCustomAnimManager.h"
#include "animators/GameQuickCustomAnimManager.h"
#include "collision/GameCollisionManager.h"
#include "core/partition/GamePartition3D.h"
#include "game/GameAction.h"
#include "game/GameInfoManager.h"
#include "game/GamePictureManager.h"
#include "game/GameVideoManager.h"
#include "game/MainGame.h"
#include "game/Qorcore.h"
#include "gamepad/GamepadManager.h"
#include "materials/GameMaterialManager.h"
#include "obj/system/GameObjectManager.h"
#include "path/GamePathManager.h"
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/core/PlatformError.h"
#include "platform/render3d/AntiAliasSetting.h"
#include "platform/scene/Scene.h"
#include "platform/stage/Stage.h"
#include "say/GameSayManager.h"
#include "script/GameScriptManager.h"
#include "support/core/GameSupport.h"

#include <cmath>

namespace {
constexpr int kFrameLoopPriority = 2;
}

GameLevel::GameLevel(std::string uniqueName, MainGame* game, int currentIndex)
    : uniqueName_(std::move(uniqueName)), game_(game), currentIndex_(currentIndex) {
    setAntiAlias(wk::AntiAliasSetting::forCurrentContext());
}

// Defined here because the owned managers are only forward declared in the header, and unique_ptr
// needs their full types to delete them.
GameLevel::~GameLevel() = default;

void GameLevel::constructLevel() {
    // This virtual call is why constructLevel is not part of the base constructor: from there it
    // would reach the version below, which throws, and not the derived level's own.
    gameAction_ = createGameAction();
    gameObjectManager_ = std::make_unique<GameObjectManager>(this);
    gameMaterialManager_ = std::make_unique<GameMaterialManager>(this);
    gameCustomAnimManager_ = std::make_unique<GameCustomAnimManager>(this);
    gameQuickCustomAnimManager_ = std::make_unique<GameQuickCustomAnimManager>(this);
    gameSayManager_ = std::make_unique<GameSayManager>(this);
    gameCollisionManager_ = std::make_unique<GameCollisionManager>(this);
    gameScriptManager_ = std::make_unique<GameScriptManager>(this);
    gamePathManager_ = std::make_unique<GamePathManager>(this);
}

void GameLevel::installPartition(std::unique_ptr<GamePartition3D> partition) {
    // The pointer is taken before the move. The scene owns the partition from then on, and
    // gamePartition_ only refers to it.
    gamePartition_ = partition.get();
    scene().setPartition(std::move(partition));
}

void GameLevel::replaceScriptManager(std::unique_ptr<GameScriptManager> manager) {
    // The default manager is destroyed here, so a pointer obtained earlier from
    // gameScriptManager() must not be kept.
    gameScriptManager_ = std::move(manager);
}

std::unique_ptr<GameAction> GameLevel::createGameAction() { throw wk::PlatformError("GameLevel.createGameAction"); }

void GameLevel::initLevel() {
    static const char* const kAliases[] = {"int",    "uint",          "Number",          "String",
                                           "Array",  "Dictionary",    "Vector",          "Vector.<Array>",
                                           "Vector.<Vector>", "Vector.<Dictionary>"};
    // The aliases are registered before the asset request runs, so they are already known when it
    // starts.
    for (const char* alias : kAliases) wk::amf::AmfAliasRegistry::global().registerClassAlias(alias);
    game_->gameSupport()->executeAssetRequest();
}

void GameLevel::gotToBeCurrent() {
    bCurrent_ = true;
    gameObjectManager_->gotToBeCurrent();
    gameScriptManager_->gotToBeCurrent();
    // Index 0 puts the view beneath the game's other children, among them the overlay.
    game_->addChildAt(*this, 0);
    // A view with no size yet covers the stage until the next resize sets it.
    if (viewWidth() <= 0 || viewHeight() <= 0) notifyResize();

    wk::Stage& stage = game_->stage();
    // Asking for a render on every frame keeps the Render event coming, and with it render(), even
    // when nothing on the display has changed.
    enterFrameConnection_ = stage.listen(wk::StageEvent::EnterFrame, [&stage] { stage.requestRender(); });
    renderConnection_ = stage.listen(wk::StageEvent::Render, [this] { render(); }, kFrameLoopPriority);

    // The action comes last, when the managers, the view and the frame loop are all in place.
    gameAction_->gotToBeCurrent();
}

void GameLevel::ceaseToBeCurrent() {
    // An open creation tool closes as Cancel does while its objects still live.
    gameCustomAnimManager_->ceaseToBeCurrent();
    gameQuickCustomAnimManager_->ceaseToBeCurrent();
    gameMaterialManager_->notifyLevelLeaving();
    gameAction_->ceaseToBeCurrent();
    gameObjectManager_->ceaseToBeCurrent();
    // The frame loop is cut before dispose, so no later stage event can draw a disposed view.
    enterFrameConnection_.disconnect();
    renderConnection_.disconnect();
    if (parent() == game_) game_->removeChild(*this);
    dispose();
    bCurrent_ = false;
}

void GameLevel::notifyResize() {
    setX(0);
    setY(0);
    setViewSize(game_->stage().width(), game_->stage().height());
}

// In each pair the second request is applied later and wins: block and unblock asked for in the
// same frame leave the level unblocked.
void GameLevel::notifyLevelRender() {
    if (bBlockRequested_) {
        bLevelBlocked_ = true;
        bBlockRequested_ = false;
    }
    if (bUnblockRequested_) {
        bLevelBlocked_ = false;
        bUnblockRequested_ = false;
    }
    if (bPauseRequested_) {
        bLevelPaused_ = true;
        bPauseRequested_ = false;
    }
    if (bResumeRequested_) {
        bLevelPaused_ = false;
        bResumeRequested_ = false;
    }
    if (bTimeStopRequested_) {
        bLevelTimeStopped_ = true;
        // The clock keeps counting while time is stopped, so the moment of the stop is kept for
        // the return.
        stopValue_ = levelTime_;
        bTimeStopRequested_ = false;
    }
    if (bTimeInRequested_) {
        bLevelTimeStopped_ = false;
        bTimeInRequested_ = false;
        // If time stopped at 4000 ms and the clock has since reached 4400, it goes back to 4000,
        // and the step below makes it 4040. A value of -1 means time has never been stopped.
        if (stopValue_ != -1) levelTime_ = stopValue_;
    }
    // The clock counts renders, not real time: 25 renders make one second of level time.
    if (!gameObjectManager_->bBuilding() && !bLevelBlocked_ && !bLevelPaused_) levelTime_ += FRAME_DELTA_TIME;
}

// The order matters: requests and clock are settled first, then input, then the action and the
// objects, so draw shows this frame's state. The overlay follows and reads the same flags and
// time.
void GameLevel::render() {
    const qorcore tag;
    notifyLevelRender();
    game_->gamepadManager()->notifyLevelRender(tag);
    gameSayManager_->notifyLevelRender(tag);
    gameAction_->notifyLevelRender();
    gameObjectManager_->notifyLevelRender();
    draw();
    game_->gameVideoManager()->notifyLevelRender();
    game_->gamePictureManager()->notifyLevelRender();
    game_->gameInfoManager()->notifyLevelRender();
    game_->notifyLevelRender();
    // Raised last, so everything called during the first frame sees a count of 0.
    ++renderCount_;
}

// The gamepad manager's positions are turned into view coordinates by taking off the view's own
// offset.
double GameLevel::getViewClickX() const { return game_->gamepadManager()->getClickX() - x(); }
double GameLevel::getViewClickY() const { return game_->gamepadManager()->getClickY() - y(); }
double GameLevel::getViewMoveX() const { return game_->gamepadManager()->getMoveX() - x(); }
double GameLevel::getViewMoveY() const { return game_->gamepadManager()->getMoveY() - y(); }

bool GameLevel::getViewClickCollision(wk::PickResult& result) {
    const double cx = getViewClickX();
    const double cy = getViewClickY();
    // A missing click arrives as NaN, which passes through the subtraction unchanged; picking is
    // skipped and result is left as it was.
    if (std::isnan(cx) || std::isnan(cy)) return false;
    return pickAt(cx, cy, result);
}
