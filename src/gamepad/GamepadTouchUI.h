#pragma once

#include <array>
#include <memory>
#include <string>

#include "gamepad/GamepadBtn.h"
#include "gamepad/GamepadKeys.h"
#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/stage/RepeatTimer.h"

namespace wk {
class TextBlock;
}

class MainGame;

// The on-screen pad: twelve touch buttons in two diamonds with C and N above them and the flat
// R and U along the bottom edge, a fading letter on each, and the countdown tip of key matching.
// On the display only between start() and stop().
class GamepadTouchUI : public wk::Group2D {
public:
    explicit GamepadTouchUI(MainGame* game);
    ~GamepadTouchUI() override;

    void start();
    void stop();

    // 1 when the button of the key reports pressed (fetching clears its latch), else 0; 0 for any
    // other code. Works whether or not the pad is shown.
    int fetchPressedState(int keyCode);
    // Shows the tip text just above the button of the key.
    void tipMatchBtnToKeyCode(int keyCode, const std::string& tip);
    void removeTip();
    // forceTouchEnd on every button, in the order W, A, S, D, C, I, J, K, L, N, R, U.
    void forceTouchEndAll();

    // nullptr for a code that is not a pad key.
    GamepadBtn* button(int keyCode) const;
    wk::TextBlock* label(int keyCode) const;
    wk::TextBlock& matchTip() const { return *btn_MatchTip_; }
    wk::RepeatTimer& tipTimer() { return tipTimer_; }

    // Places buttons and labels for the current stage size.
    void layout();

private:
    void onTipTimer();

    MainGame* game_;
    std::array<std::unique_ptr<GamepadBtn>, GamepadKeys::COUNT> btn_;
    std::array<std::unique_ptr<wk::TextBlock>, GamepadKeys::COUNT> tip_;
    std::unique_ptr<wk::TextBlock> btn_MatchTip_;
    wk::RepeatTimer tipTimer_{40};
    bool labelsGone_ = false;
    wk::ScopedConnection tipTick_;
    wk::ScopedConnection addedWatch_;
    wk::ScopedConnection removedWatch_;
    wk::ScopedConnection resizeWatch_;
};
