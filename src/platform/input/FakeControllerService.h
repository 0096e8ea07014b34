#pragma once

#include <memory>
#include <vector>

#include "platform/input/ControllerService.h"

namespace wk {

// A scriptable controller for tests: a fixed number of controls whose values the test sets.
class FakeControllerDevice : public ControllerDevice {
public:
    // Every control gets maxValue; values start at 0.
    explicit FakeControllerDevice(int controlCount, double maxValue = 1.0);

    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    int controlCount() const override { return static_cast<int>(controls_.size()); }
    const ControllerControl* control(int index) const override;

    void setValue(int index, double value);
    // Holds the control at its maximum (pressed) or puts it back to 0.
    void press(int index) { setValue(index, controls_.at(static_cast<std::size_t>(index)).max); }
    void release(int index) { setValue(index, 0.0); }

private:
    struct Control : ControllerControl {
        double v = 0.0;
        double max = 1.0;
        double value() const override { return v; }
        double maxValue() const override { return max; }
    };
    bool enabled_ = false;
    std::vector<Control> controls_;
};

// A service whose device list and notices the test drives.
class FakeControllerService : public ControllerService {
public:
    int deviceCount() const override { return static_cast<int>(slots_.size()); }
    ControllerDevice* device(int index) const override;

    // Adds a device at the end of the list and sends the added notice. The returned device stays
    // owned by the service.
    FakeControllerDevice& connect(int controlCount, double maxValue = 1.0);
    // Adds an empty list entry (no notice).
    void addEmptySlot() { slots_.push_back(nullptr); }
    // Sends the removed (or unusable) notice, then drops the device from the list.
    void disconnect(ControllerDevice& device);
    void makeUnusable(ControllerDevice& device);

    // Makes create() hand out the given service (once) or fresh empty fakes. Restore with
    // ControllerService::setFactory({}).
    static void install(std::unique_ptr<FakeControllerService> next);

private:
    void drop(ControllerDevice& device, Signal<ControllerDevice*>& notice);
    std::vector<std::unique_ptr<FakeControllerDevice>> slots_;
};

}  // namespace wk
