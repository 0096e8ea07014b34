#pragma once

#include "game/GameLevel.h"
#include "platform/stage/Stage.h"
#include "tests/game/GameTestSupport.h"
#include "tests/platform/host/HeadlessHost.h"

#include <cstdint>

namespace hosttest {

// Puts the game on the host's stage and runs frames, 20 at the most, until its level has rendered.
template <class Game>
void placeAndRun(wk::Host& host, Game& game) {
    host.stage().root().addChild(game);
    game.placeOnStage(host.stage());
    for (int i = 0; i < 20 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
        host.iterate();
}

// A test game made from a call log, on the headless host. place() puts it on the stage and runs
// it to its first render; it leaves the stage before the host goes.
template <class Game>
struct HostedTestGame : HeadlessHost {
    explicit HostedTestGame(int width = 800, int height = 480, std::int64_t start = 100000)
        : HeadlessHost(width, height, start) {}
    ~HostedTestGame() {
        if (bPlaced_) host->stage().root().removeChild(game);
    }

    void place() {
        host->stage().root().addChild(game);
        game.placeOnStage(host->stage());
        bPlaced_ = true;
        runToFirstRender();
    }
    // Frames, 20 at the most, until a level other than `old` is current and has rendered.
    void runToFirstRender(const GameLevel* old = nullptr) {
        for (int i = 0; i < 20 && (!game.currentGameLevel() || game.currentGameLevel() == old ||
                                   game.currentGameLevel()->renderCount() == 0);
             ++i)
            frame();
    }
    GameLevel& level() { return *game.currentGameLevel(); }

    CallLog log;
    Game game{&log};

private:
    bool bPlaced_ = false;
};

}  // namespace hosttest
