/*
 * Tests controller services at two levels: a scripted fake, including its installation as the
 * service that create() returns, and the SDL service driven by a virtual joystick. Both announce
 * devices through added and removed signals and expose each device as a flat list of controls with
 * a value and a maximum. The SDL test changes the joystick's state, lets SDL update it, and pumps
 * events into the service where a device comes or goes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/input/FakeControllerService.h"
#include "platform/input/SdlControllerService.h"

TEST(FakeControllerService, NoticesAndListFollowTheScript) {
    wk::FakeControllerService s;
    std::vector<std::string> log;
    wk::ScopedConnection a = s.deviceAdded.connect([&](wk::ControllerDevice*) { log.push_back("added"); });
    wk::ScopedConnection r = s.deviceRemoved.connect([&](wk::ControllerDevice* d) {
        // The device is still readable during the notice, and no longer listed.
        log.push_back("removed " + std::to_string(d->controlCount()) + " of " + std::to_string(s.deviceCount()));
    });
    // Three controls whose full value is 2.0, so a press must yield the device's own maximum and
    // not a fixed 1.
    wk::FakeControllerDevice& d = s.connect(3, 2.0);
    // An empty slot counts towards deviceCount but holds a null device, as an index past the end
    // does. It sends no added notice, so the log below has a single "added".
    s.addEmptySlot();
    EXPECT_EQ(s.deviceCount(), 2);
    EXPECT_EQ(s.device(1), nullptr);
    EXPECT_EQ(s.device(5), nullptr);
    d.press(1);
    EXPECT_EQ(d.control(1)->value(), 2.0);
    EXPECT_EQ(d.control(1)->maxValue(), 2.0);
    EXPECT_EQ(d.control(3), nullptr);
    s.disconnect(d);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "removed 3 of 1"}));
}

TEST(ControllerService, CreateUsesTheInstalledFactory) {
    auto fake = std::make_unique<wk::FakeControllerService>();
    // The raw pointer is kept for the identity check, since install takes over ownership.
    wk::FakeControllerService* raw = fake.get();
    wk::FakeControllerService::install(std::move(fake));
    EXPECT_EQ(wk::ControllerService::create().get(), raw);
    EXPECT_EQ(wk::ControllerService::create()->deviceCount(), 0);
    // Clears the factory so that the fake does not leak into later tests; create() must still
    // return a usable service.
    wk::ControllerService::setFactory({});
    EXPECT_EQ(wk::ControllerService::create()->deviceCount(), 0);
}

namespace {

void pump(wk::SdlControllerService& s) {
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e)) s.handleEvent(e);
}

}  // namespace

// A virtual SDL joystick stands in for a device: 2 buttons, 1 hat, 2 axes, the second resting at
// its low end as a trigger does.
TEST(SdlControllerService, FlattensButtonsHatsAndHalfAxesOfAVirtualJoystick) {
    wk::SdlControllerService s;
    if (!s.available()) GTEST_SKIP() << "no SDL game-controller subsystem";
    std::vector<wk::ControllerDevice*> added;
    std::vector<wk::ControllerDevice*> removed;
    wk::ScopedConnection a = s.deviceAdded.connect([&](wk::ControllerDevice* d) { added.push_back(d); });
    wk::ScopedConnection r = s.deviceRemoved.connect([&](wk::ControllerDevice* d) { removed.push_back(d); });

    // The arguments after the type are axes, buttons and hats, in that order.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    // Set before the service hears of the device, so the trigger is at rest when it is first seen.
    // Its negative half, control 8, then must not read as pressed.
    SDL_JoystickSetVirtualAxis(joy, 1, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickUpdate();
    pump(s);
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(s.deviceCount(), 1);
    wk::ControllerDevice& d = *s.device(0);
    EXPECT_FALSE(d.enabled());
    // 2 buttons, 4 hat directions, 2 x 2 half axes.
    ASSERT_EQ(d.controlCount(), 10);
    auto pressed = [&](int i) { return d.control(i)->value() == d.control(i)->maxValue(); };
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(pressed(i)) << "resting control " << i;

    SDL_JoystickSetVirtualButton(joy, 1, 1);
    SDL_JoystickSetVirtualHat(joy, 0, SDL_HAT_LEFT);
    SDL_JoystickSetVirtualAxis(joy, 0, -30000);
    SDL_JoystickSetVirtualAxis(joy, 1, 20000);
    SDL_JoystickUpdate();
    pump(s);
    // Controls 0 and 1 are the buttons, 2 to 5 the hat with left at 5, 6 and 7 the negative and
    // positive halves of axis 0, 8 and 9 those of axis 1. So button 1, hat left, -30000 and 20000
    // give 1, 5, 6 and 9.
    const std::vector<bool> expected = {false, true, false, false, false, true, true, false, false, true};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pressed(i), expected[static_cast<std::size_t>(i)]) << "control " << i;

    // Half deflection is not enough.
    SDL_JoystickSetVirtualAxis(joy, 0, -16000);
    // No events are pumped here, so the control has to follow the joystick without handleEvent.
    // -16000 of 32768 is about 0.49.
    SDL_JoystickUpdate();
    EXPECT_FALSE(pressed(6));

    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
    pump(s);
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_EQ(s.deviceCount(), 0);
}
