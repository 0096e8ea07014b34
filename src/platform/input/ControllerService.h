#pragma once

#include <functional>
#include <memory>

#include "platform/core/Signal.h"

namespace wk {

// One control of a game controller, flattened so that every kind reads the same way: a button
// (0 or 1), a hat direction (0 or 1) or one half of an axis (1 beyond half deflection, else 0).
// "Pressed" means exactly value() == maxValue(); no control rests at its maximum.
class ControllerControl {
public:
    virtual ~ControllerControl() = default;
    virtual double value() const = 0;
    virtual double maxValue() const = 0;
};

// One connected game controller with a stable list of controls: its buttons, then each hat
// direction (up, right, down, left per hat), then two half-axis controls per axis (negative,
// positive).
class ControllerDevice {
public:
    virtual ~ControllerDevice() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual int controlCount() const = 0;
    // nullptr when out of range.
    virtual const ControllerControl* control(int index) const = 0;
};

// The game-controller service: device notices and the device list. A device stays valid until
// the removed (or unusable) notice about it has been sent and that dispatch is over.
class ControllerService {
public:
    virtual ~ControllerService() = default;

    virtual int deviceCount() const = 0;
    // An entry may be empty (nullptr).
    virtual ControllerDevice* device(int index) const = 0;

    Signal<ControllerDevice*> deviceAdded;
    Signal<ControllerDevice*> deviceRemoved;
    Signal<ControllerDevice*> deviceUnusable;

    using Factory = std::function<std::unique_ptr<ControllerService>()>;
    // A new service from the installed factory: the host installs the SDL one; without a host
    // (tests, tools) the service has no devices. Tests install a fake.
    static std::unique_ptr<ControllerService> create();
    // An empty factory puts the default back.
    static void setFactory(Factory factory);
};

}  // namespace wk
