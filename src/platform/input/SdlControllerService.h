#pragma once

#include <memory>
#include <vector>

#include "platform/input/ControllerService.h"

union SDL_Event;

namespace wk {

// Game controllers through SDL. Devices SDL knows as game controllers are read through the
// game-controller API (its buttons, then its axes); any other joystick through the joystick API
// (buttons, hats, axes). Axes are measured from their resting position, so a trigger that rests
// at one end never reads as pressed. SDL has no "unusable" notice; that notice is never sent.
// The owner feeds every SDL event to handleEvent(); devices present at creation are listed
// without added notices.
class SdlControllerService : public ControllerService {
public:
    // Starts SDL's game-controller subsystem (and so the joystick one); stops it again when gone.
    // With a feed, every event sent on it reaches handleEvent() while the service lives.
    explicit SdlControllerService(Signal<const SDL_Event&>* feed = nullptr);
    ~SdlControllerService() override;

    int deviceCount() const override { return static_cast<int>(devices_.size()); }
    ControllerDevice* device(int index) const override;

    void handleEvent(const SDL_Event& event);
    // Whether SDL's subsystem started; without it the list stays empty.
    bool available() const { return started_; }

    class Device;

private:
    void open(int deviceIndex, bool notify);
    void close(int instanceID);

    bool started_ = false;
    ScopedConnection feed_;
    std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace wk
