/*
 * Runs the game's recorder and photo screens on a bare stage, without a window, and counts calls
 * to the poster's button instead of showing it. CaptureRun places a CaptureTestGame on its stage
 * and steps it until the first level has rendered; the game brings a CaptureSupport, which holds
 * the counting poster. Tests then open a screen through the managers and move time on by stepping
 * the stage, since nothing renders between steps.
 */
#pragma once

#include "tests/game/GameTestSupport.h"

#include "game/GamePictureManager.h"
#include "game/GameVideoManager.h"
#include "game/Qorcore.h"
#include "support/sns/GameSupportSNS.h"

class QorcoreTestAccess {
public:
    static qorcore tag() { return {}; }
};

// The poster's button, counted.
class CountingSNS : public GameSupportSNS {
public:
    using GameSupportSNS::GameSupportSNS;
    // Counts only and does not call the base class, so no real button is touched.
    void showSNSBtn() override { ++shows; }
    void hideSNSBtn() override { ++hides; }
    int shows = 0;
    int hides = 0;
};

class CaptureSupport : public MemorySupport {
public:
    // The counting poster is put in after the base class is built, so it is the one in place when
    // the game starts to use the facade.
    explicit CaptureSupport(MainGame* game) : MemorySupport(game) {
        gameSupportSNS_ = std::make_unique<CountingSNS>(this);
    }
    // Unchecked cast, valid as long as nothing replaces the poster installed by the constructor.
    CountingSNS& sns() { return static_cast<CountingSNS&>(*gameSupportSNS()); }
};

class CaptureTestGame : public TestGame {
public:
    explicit CaptureTestGame(CallLog* log) : TestGame(log) { gameSupport_ = std::make_unique<CaptureSupport>(this); }
    CaptureSupport& support() { return static_cast<CaptureSupport&>(*gameSupport()); }
};

// A game on a stage of the given size, run to its first level's first render.
struct CaptureRun {
    CallLog log;
    wk::Stage stage;
    // Members are destroyed in reverse order, so the game goes before the stage it stands on and
    // the log it writes to. Keep it declared last.
    CaptureTestGame game{&log};

    // Stops at the first render or after 10 steps, without reporting which; a test that needs the
    // level relies on it having come up by then.
    explicit CaptureRun(int w = 640, int h = 480) : stage(w, h) {
        stage.root().addChild(game);
        game.placeOnStage(stage);
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
    }
    // The stage does not own the game, so the game is taken off the root before either is
    // destroyed.
    ~CaptureRun() { stage.root().removeChild(game); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.step();
    }
    GameLevel& level() { return *game.currentGameLevel(); }
    GameVideoManager& video() { return *game.gameVideoManager(); }
    GamePictureManager& photo() { return *game.gamePictureManager(); }
    std::string status() { return game.gameSupport()->getSNSPostStatus(); }
    // Opens the recorder and starts a clip.
    void startRecording() {
        video().recordScreen(QorcoreTestAccess::tag());
        video().onRecordBtnClick();
    }
    // Renders until the video holds n frames (or 10 n renders went by).
    void recordUntil(std::uint32_t n) {
        // The bound ends the loop even if no frames arrive: for n = 30 it is 304 steps. The count
        // is not checked here, so callers that depend on it have to do so.
        for (std::uint32_t i = 0; i < 10 * n + 4 && video().videoFrameCount() < n; ++i) stage.step();
    }
};
