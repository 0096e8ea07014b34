#pragma once

#include <limits>

class MainGame;
class qorcore;

// The game's pad-input manager: per render, the held and tap states of the twelve logical keys
// and this render's click and move points (NaN when none). Requests take effect at the next render.
class GamepadManager {
public:
    explicit GamepadManager(MainGame* game) : game_(game) {}
    virtual ~GamepadManager() = default;

    GamepadManager(const GamepadManager&) = delete;
    GamepadManager& operator=(const GamepadManager&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyLevelRender(const qorcore&) {}
    virtual void requestStopPadInput() { bStopRequested_ = true; }
    virtual void requestStartPadInput() { bStartRequested_ = true; }

    virtual double getClickX() const { return std::numeric_limits<double>::quiet_NaN(); }
    virtual double getClickY() const { return std::numeric_limits<double>::quiet_NaN(); }
    virtual double getMoveX() const { return std::numeric_limits<double>::quiet_NaN(); }
    virtual double getMoveY() const { return std::numeric_limits<double>::quiet_NaN(); }

    bool bStopRequested() const { return bStopRequested_; }
    bool bStartRequested() const { return bStartRequested_; }

protected:
    MainGame* game_;
    bool bStopRequested_ = false;
    bool bStartRequested_ = false;
};
