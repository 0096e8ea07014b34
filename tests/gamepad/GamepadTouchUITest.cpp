/*
 * Covers the on-screen pad: when it is shown, where its buttons lie, how fingers press them, and
 * how its labels and match tip behave. Touches change a button's pressed look at once, but the
 * manager's key states follow only at the next render. A press is therefore also latched, so that
 * one which ends before that render still counts. Visibility depends on the device, on a complete
 * controller mapping and on a running match, so the tests set these up before placing the world or
 * rendering.
 */
#include <gtest/gtest.h>

#include "gamepad/GamepadMatcher.h"
#include "platform/display/TextBlock.h"
#include "tests/gamepad/PadWorld.h"

namespace {

// Expected layout of one button: x and y are its centre in stage coordinates, w and h its full
// size.
struct Centre {
    char key;
    double x, y, w, h;
};

// b = 40 on an 800 x 480 stage.
constexpr Centre kCentres[] = {
    {'W', 100, 340, 40, 40}, {'A', 60, 380, 40, 40},  {'S', 100, 420, 40, 40}, {'D', 140, 380, 40, 40},
    {'I', 700, 340, 40, 40}, {'J', 660, 380, 40, 40}, {'K', 700, 420, 40, 40}, {'L', 740, 380, 40, 40},
    {'C', 60, 270, 40, 40},  {'N', 740, 270, 40, 40}, {'R', 200, 460, 50, 25}, {'U', 600, 460, 50, 25},
};

}  // namespace

TEST(GamepadTouchUI, ShowsOnTouchDevicesWithTheButtonsLaidOut) {
    PadWorld w(true);
    w.place();
    ASSERT_TRUE(w.touchUI().onStage());
    // On top of the application's children.
    EXPECT_EQ(w.game.getChildIndex(w.touchUI()), w.game.numChildren() - 1);
    for (const Centre& c : kCentres) {
        SCOPED_TRACE(c.key);
        const GamepadBtn& b = *w.touchUI().button(c.key);
        EXPECT_DOUBLE_EQ(b.x(), c.x);
        EXPECT_DOUBLE_EQ(b.y(), c.y);
        EXPECT_NEAR(b.width(), c.w, 1e-9);
        EXPECT_NEAR(b.height(), c.h, 1e-9);
        // The art is centred on the origin.
        const wk::Rect2D r = b.bounds(nullptr);
        EXPECT_NEAR(r.x + r.width / 2, c.x, 0.05);
        EXPECT_NEAR(r.y + r.height / 2, c.y, 0.05);
        const wk::TextBlock& label = *w.touchUI().label(c.key);
        EXPECT_NEAR(label.x() + label.width() / 2, c.x, 1e-6);
        EXPECT_NEAR(label.y() + label.height() / 2, c.y, 1e-6);
        EXPECT_FALSE(label.mouseEnabled());
    }
    EXPECT_EQ(w.touchUI().button('B'), nullptr);

    // Follows resizes while shown.
    w.stage.setSize(1000, 600);
    // The pad is anchored to the right and bottom edges with the unit still 40: L moves from (740,
    // 380) to (940, 500), keeping its distances of 60 and 100.
    EXPECT_DOUBLE_EQ(w.touchUI().button('L')->x(), 1000 - 1.5 * 40);
    EXPECT_DOUBLE_EQ(w.touchUI().button('L')->y(), 600 - 2.5 * 40);
}

TEST(GamepadTouchUI, HiddenOnDesktopAndWithAFullyMappedController) {
    PadWorld desktop;
    desktop.place();
    EXPECT_FALSE(desktop.touchUI().onStage());

    PadWorld mapped(true);
    std::vector<std::int32_t> controls;
    for (int i = 0; i < 12; ++i) controls.push_back(i);
    mapped.game.store().put("default", GamepadMatcher::getHandleMatchPath(), wk::amf::Value::intVector(controls));
    // Sixteen controls cover the mapped indices 0 to 11. The device is connected before placing,
    // so the first start already finds the mapping complete and neither shows the pad nor begins a
    // match.
    mapped.controllers->connect(16);
    mapped.place();
    EXPECT_FALSE(mapped.touchUI().onStage());
    EXPECT_EQ(mapped.pad().gamepadMatcher()->matchType(), GamepadMatcher::MatchType::None);
}

TEST(GamepadTouchUI, TouchesPressRollAndRelease) {
    PadWorld w(true);
    w.place();
    GamepadBtn& wb = *w.touchUI().button('W');
    GamepadBtn& db = *w.touchUI().button('D');
    EXPECT_FALSE(wb._bPressed());

    // A tap between two renders is reported once.
    w.touch.touchBegin(1, 100, 340);
    EXPECT_TRUE(wb._bPressed());
    EXPECT_EQ(wb.label(), GamepadBtn::FRAME_PRESS);
    w.touch.touchEnd(1, 100, 340);
    EXPECT_FALSE(wb._bPressed());
    w.render();
    // The finger has already lifted, so this 1 comes from the latch. The render after it finds
    // nothing held and reports the release as the tap.
    EXPECT_EQ(w.pad().state_GameDown_W(), 1);
    w.render();
    EXPECT_EQ(w.pad().state_GameDown_W(), -1);
    EXPECT_EQ(w.pad().state_GameTap_W(), 1);

    // Held by one finger, another finger touching and lifting elsewhere leaves it pressed.
    w.touch.touchBegin(2, 100, 340);
    w.touch.touchBegin(3, 400, 100);
    w.touch.touchEnd(3, 400, 100);
    EXPECT_TRUE(wb._bPressed());
    // Sliding onto the neighbour releases the first and presses the second.
    w.touch.touchMove(2, 140, 380);
    EXPECT_FALSE(wb._bPressed());
    EXPECT_TRUE(db._bPressed());
    // Lifted anywhere: released.
    w.touch.touchEnd(2, 400, 100);
    EXPECT_FALSE(db._bPressed());

    // A finger sliding off releases the button even if another finger pressed it.
    w.touch.touchBegin(4, 100, 340);
    w.touch.touchBegin(5, 100, 340);
    w.touch.touchMove(5, 400, 100);
    EXPECT_FALSE(wb._bPressed());

    // A deactivation and a forced touch end release too.
    w.touch.touchBegin(6, 140, 380);
    w.stage.deactivate();
    // No touch end is sent for finger 6, so the deactivation alone has to release the button;
    // otherwise D would stay held.
    EXPECT_FALSE(db._bPressed());
    w.stage.activate();
    w.touch.touchBegin(7, 60, 270);
    w.touchUI().forceTouchEndAll();
    EXPECT_FALSE(w.touchUI().button('C')->_bPressed());
}

TEST(GamepadTouchUI, TakenOffTheDisplayShowsReleasedAndKeepsTheLatch) {
    PadWorld w(true);
    w.place();
    GamepadBtn& kb = *w.touchUI().button('K');
    w.touch.touchBegin(1, 700, 420);
    w.pad().requestStopPadInput();
    w.render();
    EXPECT_FALSE(w.touchUI().onStage());
    EXPECT_FALSE(kb._bPressed());
    // The press came before the stop and no render has consumed it. Fetching returns the latch and
    // clears it, so the second call gives false.
    EXPECT_TRUE(kb.fetchPressState());
    EXPECT_FALSE(kb.fetchPressState());
}

TEST(GamepadTouchUI, LabelsFadeAwayAboutTwentySecondsAfterStartUpEvenIfNeverShown) {
    PadWorld w;
    w.place();
    ASSERT_FALSE(w.touchUI().onStage());
    wk::TextBlock* label = w.touchUI().label('W');
    ASSERT_EQ(label->parent(), &w.touchUI());
    int frames = 0;
    // The label is removed from its parent when the fade ends. The cap of 1000 renders keeps a
    // fade that never finishes from hanging the test.
    while (label->parent() && frames < 1000) {
        w.render();
        ++frames;
    }
    EXPECT_EQ(label->parent(), nullptr);
    // Twenty seconds at 40 ms a render makes 500 renders, with five either way for rounding.
    EXPECT_NEAR(frames, 500, 5);
    EXPECT_FALSE(w.touchUI().tipTimer().isRunning());
}

TEST(GamepadTouchUI, MatchShowsThePadOnADesktopWithTheTipAboveTheButton) {
    PadWorld w;
    w.place();
    // Releasing Backspace (code 8) starts a keyboard match, and C is the first key it asks for.
    w.keyUp(8);
    w.render();
    ASSERT_TRUE(w.touchUI().onStage());
    const GamepadBtn& c = *w.touchUI().button('C');
    const wk::TextBlock& tip = w.touchUI().matchTip();
    EXPECT_EQ(tip.x(), c.x());
    // Puts the bottom of the text on the button's upper edge: C is centred at 270 and 40 high, so
    // the edge is at 250 and the tip starts one text height above it.
    EXPECT_DOUBLE_EQ(tip.y(), c.y() - tip.textHeight() - c.height() / 2);
    EXPECT_EQ(w.touchUI().getChildIndex(tip), w.touchUI().numChildren() - 1);
    // Ended by time-out: on a desktop the pad goes again.
    w.now += 10000;
    w.render();
    EXPECT_FALSE(w.touchUI().onStage());
}
