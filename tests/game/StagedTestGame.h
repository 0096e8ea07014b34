#pragma once

#include "game/GameLevel.h"
#include "platform/core/Clock.h"
#include "platform/stage/Stage.h"
#include "tests/game/GameTestSupport.h"

#include <cstdint>

// A test game made from a call log, on a stage of its own with the runtime clock reading `now`;
// every render moves it 40 ms. place() puts the game on the stage and runs it to its first
// render; it leaves the stage before it goes.
template <class Game>
struct StagedTestGame {
    explicit StagedTestGame(int width = 800, int height = 480) : stage(width, height) {
        wk::Clock::setRuntimeSource([this] { return now; });
    }
    ~StagedTestGame() {
        if (bPlaced_) stage.root().removeChild(game);
        wk::Clock::resetSources();
    }
    StagedTestGame(const StagedTestGame&) = delete;
    StagedTestGame& operator=(const StagedTestGame&) = delete;

    void place() {
        stage.root().addChild(game);
        game.placeOnStage(stage);
        bPlaced_ = true;
        for (int i = 0; i < 20 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i) render();
    }
    void render(int n = 1) {
        for (int i = 0; i < n; ++i) {
            now += 40;
            stage.step();
        }
    }
    GameLevel& level() { return *game.currentGameLevel(); }

    std::int64_t now = 100000;
    CallLog log;
    wk::Stage stage;
    Game game{&log};

private:
    bool bPlaced_ = false;
};
