#include <gtest/gtest.h>

#include "gamepad/GamepadHandleUI.h"
#include "gamepad/GamepadMatcher.h"
#include "tests/gamepad/PadWorld.h"

namespace {

void seedFullHandleMapping(PadWorld& w) {
    std::vector<std::int32_t> controls;
    for (int i = 0; i < 12; ++i) controls.push_back(i);
    w.game.store().put("default", GamepadMatcher::getHandleMatchPath(), wk::amf::Value::intVector(controls));
}

}  // namespace

TEST(GamepadHandleUI, TheNewestDeviceWinsAndAStoppedPadTakesItAtTheNextStart) {
    PadWorld w;
    seedFullHandleMapping(w);
    w.place();
    GamepadHandleUI& h = *w.pad().gamepadHandleUI();
    wk::FakeControllerDevice& first = w.controllers->connect(12);
    EXPECT_EQ(h.gameInputDevice(), &first);
    EXPECT_TRUE(first.enabled());
    wk::FakeControllerDevice& second = w.controllers->connect(12);
    EXPECT_EQ(h.gameInputDevice(), &second);

    w.pad().requestStopPadInput();
    w.render();
    EXPECT_EQ(h.gameInputDevice(), nullptr);
    wk::FakeControllerDevice& third = w.controllers->connect(12);
    EXPECT_EQ(h.gameInputDevice(), nullptr);
    w.pad().requestStartPadInput();
    w.render();
    // Taken from the end of the list.
    EXPECT_EQ(h.gameInputDevice(), &third);
}

TEST(GamepadHandleUI, RemovingSwitchesToAListedDeviceOrClearsTheMappingAndRestarts) {
    PadWorld w(true);
    seedFullHandleMapping(w);
    wk::FakeControllerDevice& a = w.controllers->connect(12);
    w.controllers->addEmptySlot();
    wk::FakeControllerDevice& b = w.controllers->connect(12);
    w.place();
    GamepadHandleUI& h = *w.pad().gamepadHandleUI();
    EXPECT_EQ(h.gameInputDevice(), &b);
    EXPECT_FALSE(w.touchUI().onStage());  // fully mapped on a touch device

    w.controllers->disconnect(b);
    EXPECT_EQ(h.gameInputDevice(), &a);
    EXPECT_FALSE(w.pad().bStopped());

    w.controllers->makeUnusable(a);
    EXPECT_EQ(h.gameInputDevice(), nullptr);
    // Restarted at once: the touch pad is back.
    EXPECT_TRUE(w.touchUI().onStage());
    w.render();
    EXPECT_TRUE(w.pad().gamepadMatcher()->matchedCodeHandle_v().empty());
    const wk::amf::Value* stored = w.game.store().value("default", GamepadMatcher::getHandleMatchPath());
    ASSERT_TRUE(stored && stored->asIntVector());
    EXPECT_TRUE(stored->asIntVector()->items.empty());

    // The next device has no complete mapping and so starts a controller match.
    w.controllers->connect(12);
    w.render();
    EXPECT_EQ(w.pad().gamepadMatcher()->matchType(), GamepadMatcher::MatchType::Handle);
}

TEST(GamepadHandleUI, ControllerMatchCapturesReleasedControlsAndEachDeviceIsExaminedOnce) {
    PadWorld w;
    w.place();
    wk::FakeControllerDevice& d = w.controllers->connect(20);
    w.render();
    GamepadMatcher& m = *w.pad().gamepadMatcher();
    ASSERT_EQ(m.matchType(), GamepadMatcher::MatchType::Handle);
    EXPECT_EQ(m.currentMatchIndex(), 0);

    // Held controls are remembered and reported once let go; of two held the lowest index wins.
    d.press(7);
    d.press(3);
    w.render();
    EXPECT_EQ(m.currentMatchIndex(), 0);
    d.release(7);
    d.release(3);
    w.render();
    EXPECT_EQ(m.currentMatchIndex(), 1);
    ASSERT_EQ(m.matchedCodeHandle_v().size(), 1u);
    EXPECT_EQ(m.matchedCodeHandle_v()[0], 3);

    // Time-out ends it; the same device triggers no second match.
    w.now += 10000;
    w.render();
    EXPECT_EQ(m.matchType(), GamepadMatcher::MatchType::None);
    w.render();
    EXPECT_EQ(m.matchType(), GamepadMatcher::MatchType::None);
    // Control 3 drives C, the first key of the match order.
    d.press(3);
    w.render();
    EXPECT_EQ(w.pad().state_GameDown_C(), 1);
}

TEST(GamepadHandleUI, AControlRestingAtItsMaximumBlocksCaptureAndReadsPressed) {
    PadWorld w;
    w.place();
    wk::FakeControllerDevice& d = w.controllers->connect(4);
    d.press(2);
    w.render();
    GamepadMatcher& m = *w.pad().gamepadMatcher();
    d.press(0);
    w.render();
    d.release(0);
    w.render();
    EXPECT_EQ(m.currentMatchIndex(), 0);
    w.now += 10000;
    w.render();
    EXPECT_EQ(m.matchType(), GamepadMatcher::MatchType::None);
    EXPECT_TRUE(m.matchedCodeHandle_v().empty());

    // Mapped indices beyond the device read as not pressed.
    GamepadHandleUI& h = *w.pad().gamepadHandleUI();
    EXPECT_EQ(h.fetchPressedState('W'), 0);
    EXPECT_EQ(h.fetchPressedState('B'), 0);
}
