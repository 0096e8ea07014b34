#pragma once

#include <array>
#include <memory>
#include <vector>

#include "gamepad/GamepadKeys.h"
#include "platform/core/Signal.h"

namespace wk {
class ControllerDevice;
class ControllerService;
}  // namespace wk

class GamepadManager;

// The game-controller source: one device in use (the newest wins), one control index per
// logical key, the control released last for key matching, and the decisions that a device
// needs a match (once per connected device) or that the mapping must be cleared (the last
// device went away).
class GamepadHandleUI {
public:
    explicit GamepadHandleUI(GamepadManager* gamepadManager);
    ~GamepadHandleUI();
    GamepadHandleUI(const GamepadHandleUI&) = delete;
    GamepadHandleUI& operator=(const GamepadHandleUI&) = delete;

    void start();
    void stop();
    void setKeyCodeMatch();
    int fetchPressedState(int keyCode) const;
    bool checkFullMatched() const;
    bool checkNeedMatch();
    bool checkNeedClearMatch();
    int getMatchCode();

    wk::ControllerService& gameInput() const { return *gameInput_; }
    wk::ControllerDevice* gameInputDevice() const { return gameInputDevice_; }
    int controlIndex(int logicalKeyCode) const;

private:
    void take(wk::ControllerDevice* device);
    void takeLastListed();
    void onDeviceAdded(wk::ControllerDevice* device);
    void onDeviceGone(wk::ControllerDevice* device);

    GamepadManager* gamepadManager_;
    std::unique_ptr<wk::ControllerService> gameInput_;
    wk::ControllerDevice* gameInputDevice_ = nullptr;
    std::array<int, GamepadKeys::COUNT> controlIndex_{};
    int matchCode_ = -1;
    bool bRequestClearMatch_ = false;
    // Devices already examined for matching; an entry leaves with its device.
    std::vector<const wk::ControllerDevice*> checkedID_d_;
    std::vector<wk::ScopedConnection> deviceWatch_;
};
