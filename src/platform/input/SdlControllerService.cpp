/*
 * Turns SDL joysticks and game controllers into a list of devices whose controls read either 0 or
 * 1. The constructor starts the subsystem, connects the feed and opens what is plugged in; after
 * that handleEvent() opens and closes devices as SDL reports them. A Device builds its controls
 * once, records where its axes rest, and asks SDL for the current state on each value() call.
 */
#include "platform/input/SdlControllerService.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace wk {

namespace {

// Selects the SDL call that reads a control and the meaning of its arg: a hat bit for JoyHat, -1
// or +1 for the two axis kinds, and an unused 0 for buttons.
enum class Kind { ControllerButton, ControllerAxis, JoyButton, JoyHat, JoyAxis };

}  // namespace

class SdlControllerService::Device : public ControllerDevice {
public:
    Device(SDL_GameController* pad, SDL_Joystick* joy) : pad_(pad), joy_(joy) {
        instanceID_ = SDL_JoystickInstanceID(joy_);
        if (pad_) {
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                if (SDL_GameControllerHasButton(pad_, static_cast<SDL_GameControllerButton>(b)))
                    controls_.push_back(Control(this, Kind::ControllerButton, b, 0));
            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
                if (!SDL_GameControllerHasAxis(pad_, static_cast<SDL_GameControllerAxis>(a))) continue;
                controls_.push_back(Control(this, Kind::ControllerAxis, a, -1));
                controls_.push_back(Control(this, Kind::ControllerAxis, a, +1));
            }
        } else {
            for (int b = 0; b < SDL_JoystickNumButtons(joy_); ++b) controls_.push_back(Control(this, Kind::JoyButton, b, 0));
            // A diagonal sets two bits, so up and right together make both of those controls read
            // 1.
            static constexpr int kHatBits[4] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};
            for (int h = 0; h < SDL_JoystickNumHats(joy_); ++h)
                for (int bit : kHatBits) controls_.push_back(Control(this, Kind::JoyHat, h, bit));
            for (int a = 0; a < SDL_JoystickNumAxes(joy_); ++a) {
                controls_.push_back(Control(this, Kind::JoyAxis, a, -1));
                controls_.push_back(Control(this, Kind::JoyAxis, a, +1));
            }
        }
        for (Control& c : controls_) c.captureRest();
    }
    ~Device() override {
        // The joystick of an opened pad belongs to the pad and goes with it; closing it here as
        // well would release it twice.
        if (pad_) {
            SDL_GameControllerClose(pad_);
        } else if (joy_) {
            SDL_JoystickClose(joy_);
        }
    }
    // Each control keeps a pointer to its Device, so a copy would hold controls that still read
    // the old one.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int instanceID() const { return instanceID_; }
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    int controlCount() const override { return static_cast<int>(controls_.size()); }
    const ControllerControl* control(int index) const override {
        if (index < 0 || index >= controlCount()) return nullptr;
        return &controls_[static_cast<std::size_t>(index)];
    }

private:
    class Control : public ControllerControl {
    public:
        Control(const Device* owner, Kind kind, int index, int arg) : owner_(owner), kind_(kind), index_(index), arg_(arg) {}

        void captureRest() {
            if (kind_ == Kind::ControllerAxis) {
                // Triggers rest at 0, sticks at the centre: both read 0 here.
                rest_ = 0;
            } else if (kind_ == Kind::JoyAxis) {
                // A stick rests at the centre; an axis found near one end (a trigger) rests there.
                Sint16 initial = 0;
                const bool known = SDL_JoystickGetAxisInitialState(owner_->joy_, index_, &initial) == SDL_TRUE;
                const int now = SDL_JoystickGetAxis(owner_->joy_, index_);
                rest_ = 0;
                // Past half of the range, above 16383, counts as near an end. An initial state of
                // -32768 gives a rest of -32768, while a small offset such as 300 leaves the rest
                // at 0.
                if (known && std::abs(initial) > SDL_JOYSTICK_AXIS_MAX / 2) {
                    rest_ = initial;
                } else if (std::abs(now) > SDL_JOYSTICK_AXIS_MAX / 2) {
                    rest_ = now;
                }
            }
        }
        double value() const override {
            switch (kind_) {
                case Kind::ControllerButton:
                    return SDL_GameControllerGetButton(owner_->pad_, static_cast<SDL_GameControllerButton>(index_)) ? 1.0 : 0.0;
                case Kind::JoyButton: return SDL_JoystickGetButton(owner_->joy_, index_) ? 1.0 : 0.0;
                case Kind::JoyHat: return (SDL_JoystickGetHat(owner_->joy_, index_) & arg_) ? 1.0 : 0.0;
                case Kind::ControllerAxis:
                    return halfAxis(SDL_GameControllerGetAxis(owner_->pad_, static_cast<SDL_GameControllerAxis>(index_)));
                case Kind::JoyAxis: return halfAxis(SDL_JoystickGetAxis(owner_->joy_, index_));
            }
            return 0.0;
        }
        double maxValue() const override { return 1.0; }

    private:
        // 1 when the axis has travelled more than half of the way from its rest to its end on this side.
        double halfAxis(int raw) const {
            // The room is the distance from rest to the end on this side. A stick resting at 0 has
            // 32767 upward: raw 16384 gives 32768 > 32767, so 1, and raw 16383 gives 32766, so 0.
            // A trigger resting at -32768 has no room downward, so its negative control stays 0;
            // upward it has 65535 and turns on at raw 0.
            const int room = arg_ < 0 ? rest_ - SDL_JOYSTICK_AXIS_MIN : SDL_JOYSTICK_AXIS_MAX - rest_;
            const int travel = arg_ < 0 ? rest_ - raw : raw - rest_;
            return room > 0 && travel * 2 > room ? 1.0 : 0.0;
        }

        const Device* owner_;
        Kind kind_;
        int index_;
        int arg_;
        int rest_ = 0;
    };

    SDL_GameController* pad_;
    SDL_Joystick* joy_;
    int instanceID_ = -1;
    bool enabled_ = false;
    std::vector<Control> controls_;
};

SdlControllerService::SdlControllerService(Signal<const SDL_Event&>* feed) {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    if (feed) feed_ = feed->connect([this](const SDL_Event& e) { handleEvent(e); });
    // Devices already plugged in are listed; SDL also queues added events for them, which the
    // instance check in open() skips.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i, false);
}

SdlControllerService::~SdlControllerService() {
    // The handler captures this, so it is cut off before the members it uses go. The devices must
    // then close while the subsystem still runs.
    feed_.disconnect();
    devices_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

ControllerDevice* SdlControllerService::device(int index) const {
    if (index < 0 || index >= deviceCount()) return nullptr;
    return devices_[static_cast<std::size_t>(index)].get();
}

void SdlControllerService::open(int deviceIndex, bool notify) {
    // Device indices shift as devices come and go, while an instance id stays with one connection,
    // so the list is matched by id.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0) return;
    for (const auto& d : devices_)
        if (d->instanceID() == id) return;
    SDL_GameController* pad = nullptr;
    SDL_Joystick* joy = nullptr;
    if (SDL_IsGameController(deviceIndex)) {
        pad = SDL_GameControllerOpen(deviceIndex);
        if (pad) joy = SDL_GameControllerGetJoystick(pad);
    }
    // Also reached when a recognised controller fails to open as a pad; it is then read as a plain
    // joystick.
    if (!joy) joy = SDL_JoystickOpen(deviceIndex);
    if (!joy) return;
    devices_.push_back(std::make_unique<Device>(pad, joy));
    if (notify) deviceAdded.emit(devices_.back().get());
}

void SdlControllerService::close(int instanceID) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d->instanceID() == instanceID; });
    if (it == devices_.end()) return;
    // Taken out of the list first, so listeners no longer find it through device(), yet kept alive
    // until they have run. A pointer held after that dangles.
    std::unique_ptr<Device> gone = std::move(*it);
    devices_.erase(it);
    deviceRemoved.emit(gone.get());
}

void SdlControllerService::handleEvent(const SDL_Event& event) {
    if (!started_) return;
    // Game controllers also send joystick notices; the joystick ones serve both kinds.
    if (event.type == SDL_JOYDEVICEADDED) {
        // In an added notice, which is a device index; in a removed one it is the instance id.
        open(event.jdevice.which, true);
    } else if (event.type == SDL_JOYDEVICEREMOVED) {
        close(event.jdevice.which);
    }
}

}  // namespace wk
