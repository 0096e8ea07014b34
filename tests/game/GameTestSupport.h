/*
 * Test doubles for the parts of the game shell, with a harness that runs them on a stage. The
 * overrides write short strings to one shared CallLog, so a test can check which hooks ran and in
 * what order. TestGame makes the pad and the levels, and each TestLevel brings its own scripts,
 * spirit and action, with the same log pointer handed down to them. The doubles hold that pointer
 * without owning it, so the log must outlive the game.
 */
#pragma once

#include "game/GameAction.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "obj/base/GameObject.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/display/FrameClip.h"
#include "platform/stage/Stage.h"
#include "script/GameScriptManager.h"
#include "tests/game/MemorySupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Everything a test of the game shell records, in call order.
struct CallLog {
    std::vector<std::string> calls;
    void add(std::string c) { calls.push_back(std::move(c)); }
    int count(const std::string& c) const {
        int n = 0;
        for (const auto& x : calls) n += x == c ? 1 : 0;
        return n;
    }
    void clear() { calls.clear(); }
};

class RecordingSpirit : public SpiritPlayer {
public:
    RecordingSpirit(GameLevel* level, CallLog* log) : SpiritPlayer(level), log_(log) {}
    // The tick handlers log and do not call the base class, so a level with this spirit does none
    // of SpiritPlayer's own work there.
    void notifyTimeTickStart() override { log_->add("spirit.start"); }
    void notifyTimeTickEnd() override { log_->add("spirit.end"); }
    void moveCameraByPoke() override { log_->add("spirit.camera"); }

private:
    CallLog* log_;
};

class RecordingObject : public GameObject {
public:
    RecordingObject(std::string name, GameLevel* level, CallLog* log) : GameObject(std::move(name), level), log_(log) {}
    void actOnBirth() override { log_->add(uniqueName() + ".birth"); }
    void actOnTimeTick() override {
        log_->add(uniqueName() + ".tick");
        // Runs after the tick is logged, so anything the callback logs comes later. Calling an
        // empty std::function throws, hence the test.
        if (onTick) onTick();
    }
    void actOnDeath() override { log_->add(uniqueName() + ".death"); }
    std::function<void()> onTick;

private:
    CallLog* log_;
};

class RecordingScripts : public GameScriptManager {
public:
    RecordingScripts(GameLevel* level, CallLog* log) : GameScriptManager(level), log_(log) {}
    void gotToBeCurrent() override { log_->add("scripts.load"); }
    // Returns true with nothing stored, so the caller sees a successful save.
    bool saveInputScript() override {
        log_->add("scripts.saveInput");
        return true;
    }
    bool saveBuildScript() override {
        log_->add("scripts.saveBuild");
        return true;
    }

private:
    CallLog* log_;
};

class RecordingPad : public GamepadManager {
public:
    RecordingPad(MainGame* game, CallLog* log) : GamepadManager(game), log_(log) {}
    void requestStopPadInput() override { log_->add("pad.stop"); }
    void requestStartPadInput() override { log_->add("pad.start"); }
    double getClickX() const override { return clickX; }
    double getClickY() const override { return clickY; }
    // Both coordinates stay NaN, which equals no number, until a test assigns a click position.
    double clickX = std::numeric_limits<double>::quiet_NaN();
    double clickY = std::numeric_limits<double>::quiet_NaN();

private:
    CallLog* log_;
};

class TestAction : public GameAction {
public:
    TestAction(GameLevel* level, CallLog* log) : GameAction(level), log_(log) {}
    void onTimeTick() override {
        // The base tick runs first, so a time stop it causes already suppresses this tick's
        // "goal".
        GameAction::onTimeTick();
        if (gameLevel_->bLevelTimeStopped()) return;
        log_->add("goal");
    }

private:
    CallLog* log_;
};

class TestLevel : public GameLevel {
public:
    TestLevel(MainGame* game, int index, CallLog* log) : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        // Called from this body, not from the base constructor, so virtual calls resolve to
        // TestLevel's overrides and log_ is already set when createGameAction needs it.
        constructLevel();
        replaceScriptManager(std::make_unique<RecordingScripts>(this, log));
        gameObjectManager()->registerObject(std::make_unique<RecordingSpirit>(this, log));
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};

class TestGame : public MainGame {
public:
    explicit TestGame(CallLog* log) : MainGame("wanderkite"), log_(log) {
        gameSupport_ = std::make_unique<MemorySupport>(this);
        gameLogo_ = std::make_unique<wk::FrameClip>();
        gameInit_ = std::make_unique<wk::FrameClip>();
    }
    // The cast holds only while gameSupport_ is the MemorySupport made in the constructor. A
    // subclass that installs another support, as PictureGame does, must not call this.
    MemorySupport& store() { return static_cast<MemorySupport&>(*gameSupport()); }
    RecordingPad& pad() { return static_cast<RecordingPad&>(*gamepadManager()); }

    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        // Indexes 0 to 6 give a level. Others give null and leave no "create" entry in the log.
        if (!isGameLevelIndex(index)) return nullptr;
        log_->add("create" + std::to_string(index));
        return std::make_unique<TestLevel>(this, index, log_);
    }
    bool isGameLevelIndex(int index) const override { return index >= 0 && index < 7; }
    int getFirstGameLevel() override { return firstLevel; }
    void initGame() override { log_->add("initGame"); }

    int firstLevel = 0;

protected:
    std::unique_ptr<GamepadManager> createGamepadManager() override { return std::make_unique<RecordingPad>(this, log_); }

private:
    CallLog* log_;
};

// A game placed on a stage and run to its first level's first render.
struct RunningGame {
    // Members are destroyed in reverse order, so the game goes first, while the log and stage it
    // points to still exist.
    CallLog log;
    wk::Stage stage{640, 480};
    TestGame game{&log};

    RunningGame() {
        stage.root().addChild(game);
        game.placeOnStage(stage);
    }
    ~RunningGame() { stage.root().removeChild(game); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.step();
    }
    // Steps until the game has a current level that has rendered at least once.
    void startUp() {
        // Gives up after 10 steps without reporting it, and level() dereferences null if there is
        // still no current level.
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
    }
    GameLevel& level() { return *game.currentGameLevel(); }
};
