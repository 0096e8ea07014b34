#pragma once

#include <cstdint>
#include <memory>

#include "gamepad/GamepadManager.h"
#include "gamepad/GamepadTouchUI.h"
#include "platform/core/Clock.h"
#include "platform/device/Device.h"
#include "platform/input/FakeControllerService.h"
#include "platform/input/TouchInput.h"
#include "tests/game/GameTestSupport.h"
#include "utils/QORUtils.h"

// The test game with the real pad manager.
class PadGame : public TestGame {
public:
    using TestGame::TestGame;
    GamepadManager& manager() { return *gamepadManager(); }

protected:
    std::unique_ptr<GamepadManager> createGamepadManager() override { return std::make_unique<GamepadManager>(this); }
};

// A game on an 800 x 480 stage with a touch router, a fake controller service and a wall clock
// the test moves. Stored files can be seeded between construction and place().
struct PadWorld {
    explicit PadWorld(bool touchDevice = false) {
        wk::Device::setTouch(touchDevice);
        wk::Device::setDpi(163);
        QORUtils::resetForTest();
        wk::Clock::setRuntimeSource([this] { return now; });
        auto service = std::make_unique<wk::FakeControllerService>();
        controllers = service.get();
        wk::FakeControllerService::install(std::move(service));
    }
    ~PadWorld() {
        stage.root().removeChild(game);
        wk::ControllerService::setFactory({});
        wk::Clock::resetSources();
        wk::Device::setTouch(false);
        wk::Device::setDpi(96);
        QORUtils::resetForTest();
    }

    // Places the game and runs it to its first level's first render.
    void place() {
        stage.root().addChild(game);
        game.placeOnStage(stage);
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i) render();
    }
    // One frame with its render; the clock moves 40 ms first.
    void render() {
        now += 40;
        stage.step();
    }
    GamepadManager& pad() { return game.manager(); }
    GamepadTouchUI& touchUI() { return *pad().gamepadTouchUI(); }

    void keyDown(int code) { stage.keyPressed(wk::KeyEvent{code}); }
    void keyUp(int code) { stage.keyReleased(wk::KeyEvent{code}); }
    void tapKey(int code) {
        keyDown(code);
        keyUp(code);
    }

    std::int64_t now = 100000;
    CallLog log;
    wk::Stage stage{800, 480};
    wk::TouchInput touch{stage};
    wk::FakeControllerService* controllers = nullptr;
    PadGame game{&log};
};
