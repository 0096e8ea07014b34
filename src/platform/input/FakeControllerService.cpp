/*
 * Simulates game controllers in memory. A test connects devices, sets their control values and
 * removes them, and the service emits the matching signals. The service owns the devices through
 * its slots, and install() makes ControllerService::create() return a prepared service.
 */
#include "platform/input/FakeControllerService.h"

#include <algorithm>
#include <memory>

namespace wk {

FakeControllerDevice::FakeControllerDevice(int controlCount, double maxValue)
    : controls_(static_cast<std::size_t>(std::max(0, controlCount))) {
    for (Control& c : controls_) c.max = maxValue;
}

const ControllerControl* FakeControllerDevice::control(int index) const {
    if (index < 0 || index >= controlCount()) return nullptr;
    return &controls_[static_cast<std::size_t>(index)];
}

// at() throws std::out_of_range for a bad index; a negative one turns into a huge unsigned value
// and throws too.
void FakeControllerDevice::setValue(int index, double value) { controls_.at(static_cast<std::size_t>(index)).v = value; }

ControllerDevice* FakeControllerService::device(int index) const {
    if (index < 0 || index >= deviceCount()) return nullptr;
    return slots_[static_cast<std::size_t>(index)].get();
}

FakeControllerDevice& FakeControllerService::connect(int controlCount, double maxValue) {
    slots_.push_back(std::make_unique<FakeControllerDevice>(controlCount, maxValue));
    // Refers to the heap object rather than the slot, so later growth of the list does not
    // invalidate it.
    FakeControllerDevice& d = *slots_.back();
    deviceAdded.emit(&d);
    return d;
}

void FakeControllerService::drop(ControllerDevice& device, Signal<ControllerDevice*>& notice) {
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& p) { return p.get() == &device; });
    if (it == slots_.end()) return;
    // Kept alive through the notice, as the real service does, then gone from the list.
    std::unique_ptr<FakeControllerDevice> held = std::move(*it);
    // Erased before the notice, so a listener walking the list no longer finds the device, and
    // later devices have moved down one index.
    slots_.erase(it);
    notice.emit(held.get());
}

void FakeControllerService::disconnect(ControllerDevice& device) { drop(device, deviceRemoved); }
void FakeControllerService::makeUnusable(ControllerDevice& device) { drop(device, deviceUnusable); }

void FakeControllerService::install(std::unique_ptr<FakeControllerService> next) {
    // std::function needs a copyable callable, so the unique_ptr sits in a shared holder.
    auto holder = std::make_shared<std::unique_ptr<FakeControllerService>>(std::move(next));
    ControllerService::setFactory([holder]() -> std::unique_ptr<ControllerService> {
        // The move leaves the holder null, so the next call falls through to an empty fake.
        if (*holder) return std::move(*holder);
        return std::make_unique<FakeControllerService>();
    });
}

}  // namespace wk
