/*
 * Follows a short press from the stage to the marker drawn for it, and checks which layer receives
 * the pointer. Input is placed between renders, and the results are read after the next one. The
 * menu strip is tested here too, since it stacks above the pointer panel and comes and goes with
 * pad input.
 */
#include <gtest/gtest.h>

#include "gamepad/GamepadMenuUI.h"
#include "gamepad/GamepadPokeUI.h"
#include "platform/display/Shape2D.h"
#include "tests/gamepad/PadWorld.h"

TEST(GamepadPokeUI, MarkersShowAtThePointAndFadeWithinTwoHundredMs) {
    PadWorld w;
    w.place();
    GamepadPokeUI& poke = *w.pad().gamepadPokeUI();
    EXPECT_FALSE(poke.effectPanel().visible());
    w.stage.pointerDown(200, 150);
    w.now += 50;
    w.stage.pointerUp(210, 160);
    w.render();
    EXPECT_TRUE(poke.effectPanel().visible());
    EXPECT_TRUE(poke.effectClickPanel().visible());
    EXPECT_FALSE(poke.effectMovePanel().visible());
    // Up after 50 ms, the press counts as a click, and the marker takes the release point (210,
    // 160), not the press point.
    EXPECT_EQ(poke.effectClickPanel().x(), 210);
    EXPECT_EQ(poke.effectClickPanel().y(), 160);
    EXPECT_DOUBLE_EQ(poke.effectPanel().alpha(), 1.0);
    int frames = 0;
    while (poke.effectPanel().visible() && frames < 20) {
        w.render();
        ++frames;
    }
    EXPECT_FALSE(poke.effectPanel().visible());
    // At about 40 ms a render, 200 ms is five renders; the limit leaves two spare.
    EXPECT_LE(frames, 7);
    EXPECT_FALSE(poke.effectTimer().isRunning());

    // The marker layer never takes the pointer; the panel follows the stage size.
    w.stage.setSize(1000, 700);
    EXPECT_EQ(w.stage.targetAt({990, 690}), &poke.pokePanel());
}

TEST(GamepadPokeUI, PressesOnTheTouchPadDoNotReachThePanel) {
    PadWorld w(true);
    w.place();
    w.stage.pointerDown(100, 340);  // the W button
    w.now += 50;
    w.stage.pointerUp(100, 340);
    w.render();
    EXPECT_TRUE(std::isnan(w.pad().gameClickX()));
    EXPECT_EQ(w.pad().gamePokeCount(), 0);
}

TEST(GamepadMenuUI, ShownAtFourPixelsFromTheTopWhileThePadRuns) {
    PadWorld w;
    w.place();
    GamepadMenuUI& menu = *w.pad().gamepadMenuUI();
    EXPECT_TRUE(menu.visible());
    EXPECT_EQ(menu.x(), 0);
    EXPECT_EQ(menu.y(), GamepadMenuUI::TOP);
    // Above the pointer panel.
    EXPECT_GT(w.game.getChildIndex(menu), w.game.getChildIndex(*w.pad().gamepadPokeUI()));
    // Moved away on purpose: the next start has to put the strip back at (0, 4), not merely show
    // it again.
    menu.setPosition(30, 30);
    w.pad().requestStopPadInput();
    w.render();
    EXPECT_FALSE(menu.visible());
    w.pad().requestStartPadInput();
    w.render();
    EXPECT_TRUE(menu.visible());
    EXPECT_EQ(menu.y(), 4);
    EXPECT_EQ(menu.x(), 0);
}
