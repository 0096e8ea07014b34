/*
 * Feeds pointer positions to a Stage and checks what listeners hear: events bubbling from the node
 * that was hit through its parents to the stage, clicks made of a press and a release, and roll
 * events as the node under the pointer changes. Nodes belong to the tests and are attached by
 * reference, so the tree can lose a node at any moment, even from inside a listener. After such a
 * change refreshPointer() works out the hovered node again without a move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Shape2D.h"
#include "platform/stage/Stage.h"

namespace wk {
namespace {

// The rectangle is drawn from its own origin and then placed by position, so local event
// coordinates count from its top left corner.
struct Box : Shape2D {
    Box(double x, double y, double w, double h, double alpha = 1.0) {
        graphics().beginFill(0xFF0000, alpha);
        graphics().drawRect(0, 0, w, h);
        graphics().endFill();
        setPosition(x, y);
    }
};

TEST(StagePointer, EventsBubbleFromTargetToAncestorsThenStage) {
    Stage stage(200, 200);
    Group2D panel;
    panel.setPosition(10, 10);
    Box button(20, 20, 50, 50);
    panel.addChild(button);
    stage.root().addChild(panel);

    std::vector<std::string> log;
    button.mouseDown.connect([&](const MouseEvent2D& e) {
        log.push_back("button");
        EXPECT_EQ(e.target, &button);
        // Stage 35, 36 less the panel's 10, 10 and the button's 20, 20 leaves 5, 6.
        EXPECT_DOUBLE_EQ(e.local.x, 5.0);
        EXPECT_DOUBLE_EQ(e.local.y, 6.0);
    });
    panel.mouseDown.connect([&](const MouseEvent2D& e) {
        log.push_back("panel");
        EXPECT_EQ(e.currentTarget, &panel);
        // The same event is expressed anew for each node it reaches: here 35 - 10 = 25.
        EXPECT_DOUBLE_EQ(e.local.x, 25.0);
    });
    stage.mouseDown.connect([&](const MouseEvent2D& e) {
        log.push_back("stage@" + std::to_string(static_cast<int>(e.stage.x)));
        EXPECT_TRUE(e.buttonDown);
    });
    stage.pointerDown(35, 36);
    EXPECT_EQ(log, (std::vector<std::string>{"button", "panel", "stage@35"}));

    log.clear();
    stage.pointerDown(150, 150);  // nothing there: the stage alone
    EXPECT_EQ(log, (std::vector<std::string>{"stage@150"}));
}

TEST(StagePointer, ClickNeedsPressAndReleaseOnTheSameNode) {
    Stage stage(200, 200);
    Box a(0, 0, 50, 50), b(100, 0, 50, 50);
    stage.root().addChild(a);
    stage.root().addChild(b);
    int clicksA = 0, clicksB = 0;
    a.click.connect([&](const MouseEvent2D&) { ++clicksA; });
    b.click.connect([&](const MouseEvent2D&) { ++clicksB; });
    stage.pointerDown(10, 10);
    stage.pointerUp(12, 12);
    stage.pointerDown(10, 10);
    // Pressed on a but released over b, so neither gets a click. The earlier pair moved from 10 to
    // 12 inside a and did count.
    stage.pointerUp(110, 10);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
}

TEST(StagePointer, RollOverAndOutIncludingACoveringSibling) {
    Stage stage(200, 200);
    Box low(0, 0, 100, 100);
    stage.root().addChild(low);
    std::vector<std::string> log;
    low.rollOver.connect([&](const MouseEvent2D&) { log.push_back("over"); });
    low.rollOut.connect([&](const MouseEvent2D&) { log.push_back("out"); });

    stage.pointerMove(10, 10);
    stage.pointerMove(20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"over"}));

    // A sibling above comes to cover the resting pointer.
    Box cover(0, 0, 50, 50);
    stage.root().addChild(cover);
    // The pointer still rests at 20, 20, which is inside the 50 by 50 cover, so low loses the
    // hover without any movement.
    stage.refreshPointer();
    EXPECT_EQ(log, (std::vector<std::string>{"over", "out"}));

    stage.root().removeChild(cover);
    stage.refreshPointer();
    EXPECT_EQ(log, (std::vector<std::string>{"over", "out", "over"}));
    stage.pointerMove(150, 150);
    EXPECT_EQ(log.back(), "out");
}

TEST(StagePointer, NodeRemovedByItsOwnListenerStopsBubbling) {
    Stage stage(200, 200);
    Group2D panel;
    Box button(0, 0, 50, 50);
    panel.addChild(button);
    stage.root().addChild(panel);
    int panelHits = 0;
    // Detaches the button's parent in the middle of the dispatch. The panel is then off the stage,
    // so its own listener must not run.
    button.mouseDown.connect([&](const MouseEvent2D&) { stage.root().removeChild(panel); });
    panel.mouseDown.connect([&](const MouseEvent2D&) { ++panelHits; });
    stage.pointerDown(10, 10);
    EXPECT_EQ(panelHits, 0);
    EXPECT_FALSE(button.onStage());
}

TEST(StagePointer, HoveredNodeDestroyedIsForgotten) {
    Stage stage(200, 200);
    auto box = std::make_unique<Box>(0, 0, 50, 50);
    stage.root().addChild(*box);
    stage.pointerMove(10, 10);
    stage.pointerDown(10, 10);
    // At this point the box is both the hovered and the pressed node. The refresh, release and
    // move that follow must not reach it through an old pointer; getting to the end without a
    // crash is the result.
    box.reset();
    stage.refreshPointer();
    stage.pointerUp(10, 10);
    stage.pointerMove(20, 20);
    SUCCEED();
}

}  // namespace
}  // namespace wk
