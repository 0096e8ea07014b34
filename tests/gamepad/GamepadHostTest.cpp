#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>

#include "gamepad/GamepadHandleUI.h"
#include "platform/host/Host.h"
#include "platform/input/InputMethod.h"
#include "platform/input/SdlControllerService.h"
#include "tests/gamepad/PadWorld.h"
#include "tests/game/HostedTestGame.h"

namespace {

// The game on a real host under the offscreen driver; events go in through SDL's queue.
// The game is destroyed before the host: its controller service uses SDL.
struct HostedGame : hosttest::HostedTestGame<PadGame> {
    explicit HostedGame(bool touchDevice = false) : HostedTestGame(800, 480, 50000) {
        wk::Device::setTouch(touchDevice);
        wk::Device::setDpi(163);
        QORUtils::resetForTest();
        place();
    }
    ~HostedGame() {
        wk::Device::setTouch(false);
        wk::Device::setDpi(96);
        QORUtils::resetForTest();
    }
    void push(SDL_Event e) { sdlevents::push(e); }
    void key(Uint32 type, SDL_Keycode sym) { sdlevents::key(type, sym); }
    void button(Uint32 type, int x, int y) { sdlevents::button(type, x, y); }
    void finger(Uint32 type, SDL_FingerID id, double x, double y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = static_cast<float>(x / host->stage().width());
        e.tfinger.y = static_cast<float>(y / host->stage().height());
        push(e);
    }
    GamepadManager& pad() { return game.manager(); }
};

}  // namespace

TEST(GamepadOnHost, RealKeyAndMouseEventsChangeHeldTapAndClickStates) {
    HostedGame g;
    ASSERT_FALSE(g.pad().bStopped());
    EXPECT_FALSE(wk::InputMethod::enabled());
    // The controller source runs over SDL while a host lives.
    EXPECT_NE(dynamic_cast<wk::SdlControllerService*>(&g.pad().gamepadHandleUI()->gameInput()), nullptr);

    g.key(SDL_KEYDOWN, SDLK_w);
    g.frame();
    EXPECT_EQ(g.pad().state_GameDown_W(), 1);
    EXPECT_EQ(g.pad().state_GameTap_W(), 0);
    // Auto-repeat key-downs keep it held.
    g.key(SDL_KEYDOWN, SDLK_w);
    g.frame();
    EXPECT_EQ(g.pad().state_GameDown_W(), 1);
    g.key(SDL_KEYUP, SDLK_w);
    g.frame();
    EXPECT_EQ(g.pad().state_GameDown_W(), -1);
    EXPECT_EQ(g.pad().state_GameTap_W(), 1);
    g.frame();
    EXPECT_EQ(g.pad().state_GameTap_W(), 0);

    // A key press shorter than a frame.
    g.key(SDL_KEYDOWN, SDLK_n);
    g.key(SDL_KEYUP, SDLK_n);
    g.frame();
    EXPECT_EQ(g.pad().state_GameDown_N(), 1);
    g.frame();
    EXPECT_EQ(g.pad().state_GameTap_N(), 1);

    g.button(SDL_MOUSEBUTTONDOWN, 320, 200);
    g.frame();
    EXPECT_TRUE(std::isnan(g.pad().gameClickX()));
    g.now += 100;
    g.button(SDL_MOUSEBUTTONUP, 322, 201);
    g.frame();
    EXPECT_EQ(g.pad().gameClickX(), 322);
    EXPECT_EQ(g.pad().gameClickY(), 201);
    EXPECT_EQ(g.pad().gamePokeCount(), 1);
    g.frame();
    EXPECT_TRUE(std::isnan(g.pad().gameClickX()));
}

TEST(GamepadOnHost, FingersPressTouchButtonsAndThePrimaryOneClicks) {
    HostedGame g(true);
    ASSERT_TRUE(g.pad().gamepadTouchUI()->onStage());
    g.finger(SDL_FINGERDOWN, 11, 100, 340);  // the W button
    g.frame();
    EXPECT_EQ(g.pad().state_GameDown_W(), 1);
    g.finger(SDL_FINGERMOTION, 11, 140, 380);  // slides onto D
    g.frame();
    EXPECT_EQ(g.pad().state_GameDown_W(), -1);
    EXPECT_EQ(g.pad().state_GameDown_D(), 1);
    g.finger(SDL_FINGERUP, 11, 140, 380);
    g.frame();
    EXPECT_EQ(g.pad().state_GameTap_D(), 1);

    // The primary finger on the open view is a click.
    g.finger(SDL_FINGERDOWN, 12, 400, 100);
    g.now += 100;
    g.finger(SDL_FINGERUP, 12, 400, 100);
    g.frame();
    EXPECT_EQ(g.pad().gameClickX(), 400);
    EXPECT_EQ(g.pad().gameClickY(), 100);
}
