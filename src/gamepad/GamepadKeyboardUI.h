#pragma once

#include <array>

#include "gamepad/GamepadKeys.h"
#include "platform/core/Signal.h"

namespace wk {
class Stage;
struct KeyEvent;
}  // namespace wk

class GamepadManager;

// The keyboard source: one physical key code per logical key (by default the key's own letter),
// a held value and a pressed-once latch per key, the code of the last released key for key
// matching, and the match request of a released Backspace.
class GamepadKeyboardUI {
public:
    explicit GamepadKeyboardUI(GamepadManager* gamepadManager);
    ~GamepadKeyboardUI();
    GamepadKeyboardUI(const GamepadKeyboardUI&) = delete;
    GamepadKeyboardUI& operator=(const GamepadKeyboardUI&) = delete;

    void start();
    void stop();
    void setKeyCodeMatch();
    // 1 when the key is held or was pressed since the last fetch, else 0 (clears the latch).
    int fetchPressedState(int keyCode);
    bool checkNeedMatch();
    int getMatchCode();

    int keyCode(int logicalKeyCode) const;
    bool bRequestMatch() const { return bRequestMatch_; }

    void onKeyDown(const wk::KeyEvent& e);
    void onKeyUp(const wk::KeyEvent& e);

private:
    void clearStates();
    int slotForCode(int physicalCode) const;

    GamepadManager* gamepadManager_;
    std::array<int, GamepadKeys::COUNT> keyDown_{};
    std::array<int, GamepadKeys::COUNT> keyDownOnce_{};
    std::array<int, GamepadKeys::COUNT> keyCode_ = GamepadKeys::CODE;
    int matchCode_ = -1;
    bool bRequestMatch_ = false;
    wk::ScopedConnection deactivateWatch_;
    wk::ScopedConnection keyDownWatch_;
    wk::ScopedConnection keyUpWatch_;
};
