#pragma once

#include <array>
#include <limits>
#include <memory>

#include "gamepad/GamepadKeys.h"
#include "platform/core/Signal.h"
#include "platform/display/Matrix2D.h"

namespace wk {
class Stage;
}

class GamepadHandleUI;
class GamepadKeyboardUI;
class GamepadMatcher;
class GamepadMenuUI;
class GamepadPokeUI;
class GamepadTouchUI;
class MainGame;
class qorcore;

// The game's one source of pad input. Once per render it merges the touch pad, the keyboard and
// a game controller into a held state (1 held, else -1) and a tap state (1 on the first render
// after a release, 0 otherwise, -1 while stopped or matching) for each of the twelve logical
// keys, and takes this render's click point, move point (stage pixels, NaN when none) and poke
// count from the pointer panel. Requests to start and stop take effect at the next render.
class GamepadManager {
public:
    static constexpr int MODE_START_TOUCHUI_AUTO = 0;
    static constexpr int MODE_START_TOUCHUI_FORCE_TRUE = 1;
    static constexpr int MODE_START_TOUCHUI_FORCE_FALSE = 2;

    explicit GamepadManager(MainGame* game);
    virtual ~GamepadManager();

    GamepadManager(const GamepadManager&) = delete;
    GamepadManager& operator=(const GamepadManager&) = delete;

    MainGame* game() const { return game_; }
    // The game's stage, or nullptr before it is placed.
    wk::Stage* stage() const;

    // The per-render step; only the current level calls it.
    virtual void notifyLevelRender(const qorcore&);
    virtual void requestStopPadInput() { bRequestStopPadInput_ = true; }
    virtual void requestStartPadInput() { bRequestStartPadInput_ = true; }

    // Take effect at once: the step, the matcher and the controller source use them.
    void startPadInput(int modeOfStartTouchUI = MODE_START_TOUCHUI_AUTO);
    void stopPadInput();
    bool bStopped() const { return bStopped_; }
    bool bRequestStartPadInput() const { return bRequestStartPadInput_; }
    bool bRequestStopPadInput() const { return bRequestStopPadInput_; }

    int getStateGameDown(int keyCode) const;
    int getStateGameTap(int keyCode) const;
    int state_GameDown_W() const { return down_[GamepadKeys::W]; }
    int state_GameDown_A() const { return down_[GamepadKeys::A]; }
    int state_GameDown_S() const { return down_[GamepadKeys::S]; }
    int state_GameDown_D() const { return down_[GamepadKeys::D]; }
    int state_GameDown_I() const { return down_[GamepadKeys::I]; }
    int state_GameDown_J() const { return down_[GamepadKeys::J]; }
    int state_GameDown_K() const { return down_[GamepadKeys::K]; }
    int state_GameDown_L() const { return down_[GamepadKeys::L]; }
    int state_GameDown_C() const { return down_[GamepadKeys::C]; }
    int state_GameDown_N() const { return down_[GamepadKeys::N]; }
    int state_GameDown_R() const { return down_[GamepadKeys::R]; }
    int state_GameDown_U() const { return down_[GamepadKeys::U]; }
    int state_GameTap_W() const { return tap_[GamepadKeys::W]; }
    int state_GameTap_A() const { return tap_[GamepadKeys::A]; }
    int state_GameTap_S() const { return tap_[GamepadKeys::S]; }
    int state_GameTap_D() const { return tap_[GamepadKeys::D]; }
    int state_GameTap_I() const { return tap_[GamepadKeys::I]; }
    int state_GameTap_J() const { return tap_[GamepadKeys::J]; }
    int state_GameTap_K() const { return tap_[GamepadKeys::K]; }
    int state_GameTap_L() const { return tap_[GamepadKeys::L]; }
    int state_GameTap_C() const { return tap_[GamepadKeys::C]; }
    int state_GameTap_N() const { return tap_[GamepadKeys::N]; }
    int state_GameTap_R() const { return tap_[GamepadKeys::R]; }
    int state_GameTap_U() const { return tap_[GamepadKeys::U]; }

    virtual double getClickX() const { return gameClickX_; }
    virtual double getClickY() const { return gameClickY_; }
    virtual double getMoveX() const { return gameMoveX_; }
    virtual double getMoveY() const { return gameMoveY_; }
    double gameClickX() const { return getClickX(); }
    double gameClickY() const { return getClickY(); }
    double gameMoveX() const { return getMoveX(); }
    double gameMoveY() const { return getMoveY(); }
    int gamePokeCount() const { return gamePokeCount_; }

    GamepadPokeUI* gamepadPokeUI() const { return gamepadPokeUI_.get(); }
    GamepadTouchUI* gamepadTouchUI() const { return gamepadTouchUI_.get(); }
    GamepadKeyboardUI* gamepadKeyboardUI() const { return gamepadKeyboardUI_.get(); }
    GamepadHandleUI* gamepadHandleUI() const { return gamepadHandleUI_.get(); }
    GamepadMatcher* gamepadMatcher() const { return gamepadMatcher_.get(); }
    GamepadMenuUI* gamepadMenuUI() const { return gamepadMenuUI_.get(); }

protected:
    MainGame* game_;

private:
    void clearResults();
    void clearLastKeyDown();
    int fetchMerged(int keyCode);

    std::unique_ptr<GamepadPokeUI> gamepadPokeUI_;
    std::unique_ptr<GamepadTouchUI> gamepadTouchUI_;
    std::unique_ptr<GamepadKeyboardUI> gamepadKeyboardUI_;
    std::unique_ptr<GamepadHandleUI> gamepadHandleUI_;
    std::unique_ptr<GamepadMatcher> gamepadMatcher_;
    std::unique_ptr<GamepadMenuUI> gamepadMenuUI_;

    bool bStopped_ = true;
    std::array<int, GamepadKeys::COUNT> lastKeyDown_;
    std::array<int, GamepadKeys::COUNT> down_;
    std::array<int, GamepadKeys::COUNT> tap_;
    double gameClickX_ = std::numeric_limits<double>::quiet_NaN();
    double gameClickY_ = std::numeric_limits<double>::quiet_NaN();
    double gameMoveX_ = std::numeric_limits<double>::quiet_NaN();
    double gameMoveY_ = std::numeric_limits<double>::quiet_NaN();
    int gamePokeCount_ = 0;
    bool bRequestStartPadInput_ = false;
    bool bRequestStopPadInput_ = false;
    wk::ScopedConnection deactivateWatch_;

    // Scratch points the pointer panel fills at every step.
    static inline wk::Point2D LV1_notifyLevelRender;
    static inline wk::Point2D LV2_notifyLevelRender;
};
