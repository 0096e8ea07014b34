/*
 * Drives touch input on a small stage and checks the exact order of touch, roll and mouse events.
 * A board with two squares writes every signal it listens to into one text log; the tests feed in
 * finger positions and compare that log. The first finger down also acts as the mouse, while
 * further fingers produce touch events alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Shape2D.h"
#include "platform/input/TouchInput.h"
#include "platform/stage/Stage.h"

namespace {

// The stage with two 100 x 100 squares, left at x 0 and right at x 200. The member order matters:
// touch needs the stage to exist, and conns comes last so the handlers are disconnected before the
// log and the signals they use are destroyed.
struct Board {
    Board() {
        left.setName("left");
        // Alpha 0 makes the square invisible, yet the tests expect it to be hit like the other.
        left.graphics().beginFill(0xFF0000, 0.0);
        left.graphics().drawRect(0, 0, 100, 100);
        right.setName("right");
        right.graphics().beginFill(0x00FF00);
        right.graphics().drawRect(200, 0, 100, 100);
        stage.root().addChild(left);
        stage.root().addChild(right);
        // Returns a handler that logs kind, touch id and target name; a null target, where no node
        // was hit, is written as "stage".
        auto record = [this](const char* kind) {
            return [this, kind](const wk::TouchEvent& e) {
                log.push_back(std::string(kind) + " " + std::to_string(e.touchPointID) + " " +
                              (e.target ? e.target->name() : "stage"));
            };
        };
        conns.emplace_back(touch.touchBeginSignal.connect(record("begin")));
        conns.emplace_back(touch.touchMoveSignal.connect(record("move")));
        conns.emplace_back(touch.touchEndSignal.connect(record("end")));
        conns.emplace_back(touch.touchRollOver.connect(record("over")));
        conns.emplace_back(touch.touchRollOut.connect(record("out")));
        conns.emplace_back(left.mouseDown.connect([this](const wk::MouseEvent2D&) { log.push_back("mouse down left"); }));
        conns.emplace_back(stage.mouseUp.connect([this](const wk::MouseEvent2D&) { log.push_back("mouse up"); }));
    }
    // The shapes are destroyed before the stage, so they are taken off its root first.
    ~Board() { stage.root().removeAllChildren(); }

    wk::Stage stage{400, 300};
    wk::TouchInput touch{stage};
    wk::Shape2D left;
    wk::Shape2D right;
    std::vector<std::string> log;
    std::vector<wk::ScopedConnection> conns;
};

}  // namespace

TEST(TouchInput, TouchesBeginRollAndEndAnywhereWithTheirTargets) {
    Board b;
    EXPECT_EQ(wk::TouchInput::forStage(&b.stage), &b.touch);
    wk::Stage other(10, 10);
    EXPECT_EQ(wk::TouchInput::forStage(&other), nullptr);

    b.touch.touchBegin(5, 50, 50);     // primary: also the mouse
    b.touch.touchBegin(6, 250, 50);    // second finger: touch only
    b.touch.touchMove(5, 250, 60);     // rolls from left onto right
    b.touch.touchMove(6, 350, 200);    // rolls off onto the stage
    b.touch.touchEnd(6, 350, 200);
    b.touch.touchEnd(5, 250, 60);
    b.touch.touchMove(5, 1, 1);        // ended: ignored
    // A roll comes before the begin or move that caused it, with out ahead of over. Rolling off
    // onto the bare stage gives an out and no over, and the primary finger's touch event precedes
    // its mouse event.
    const std::vector<std::string> expected = {
        "over 5 left", "begin 5 left", "mouse down left",
        "over 6 right", "begin 6 right",
        "out 5 left", "over 5 right", "move 5 right",
        "out 6 right", "move 6 stage",
        "end 6 stage",
        "end 5 right", "mouse up",
    };
    EXPECT_EQ(b.log, expected);
    EXPECT_EQ(b.touch.activeTouchCount(), 0u);
    EXPECT_FALSE(b.stage.buttonDown());

    // Local coordinates follow the target's transform.
    b.right.setPosition(10, 20);
    // With this transform a stage point maps to ((430 - 10) / 2, (60 - 20) / 2) = (210, 20),
    // inside the square's own 200..300 by 0..100.
    b.right.setScale(2);
    wk::TouchEvent seen;
    wk::ScopedConnection c = b.touch.touchBeginSignal.connect([&](const wk::TouchEvent& e) { seen = e; });
    b.touch.touchBegin(9, 430, 60);
    EXPECT_EQ(seen.target, &b.right);
    EXPECT_DOUBLE_EQ(seen.local.x, 210);
    EXPECT_DOUBLE_EQ(seen.local.y, 20);
}

TEST(TouchInput, ANodeLeavingTheStageGetsNoRollOutAndTheNextFingerBecomesPrimary) {
    Board b;
    b.touch.touchBegin(1, 50, 50);
    // The finger is still down on the square when it leaves, so the next move finds a previous
    // target that is no longer on the stage.
    b.stage.root().removeChild(b.left);
    b.touch.touchMove(1, 60, 60);
    b.touch.touchEnd(1, 60, 60);
    EXPECT_EQ(std::count(b.log.begin(), b.log.end(), "out 1 left"), 0);

    b.stage.root().addChild(b.left);
    b.log.clear();
    // Finger 1 has ended, so finger 2 is primary and must press the mouse as well.
    b.touch.touchBegin(2, 50, 50);
    EXPECT_EQ(b.log.back(), "mouse down left");
    // Drops the finger that is still down, with no touchEnd from the test.
    b.touch.cancelAll();
    EXPECT_EQ(b.touch.activeTouchCount(), 0u);
}
