/*
 * Puts the custom animation screen on an 800 by 600 stage and checks where its parts land, how the
 * alpha button cycles the edit container, what the name box accepts and which layer of the
 * progress bar takes the pointer. Most input goes in through the stage, as pointer events or
 * emitted text, so hit testing and focus take part in the result.
 */
#include "animators/GameCustomAnimUI.h"

#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

#include <gtest/gtest.h>

namespace {

// The destructor takes the ui off the root before either member is destroyed, so the stage is not
// left holding a child that is gone.
struct Screen {
    wk::Stage stage{800, 600};
    GameCustomAnimUI ui;
    Screen() {
        QORUtils::resetForTest();
        stage.root().addChild(ui);
    }
    ~Screen() { stage.root().removeChild(ui); }
    // The point (5, 5) lies inside a 40-pixel button. It is turned into stage coordinates and the
    // stage finds the target itself, so the node must be on the stage with nothing covering it
    // there.
    void click(const wk::Node2D& n) {
        const wk::Point2D p = n.localToStage({5, 5});
        stage.pointerMove(p.x, p.y);
        stage.pointerDown(p.x, p.y);
        stage.pointerUp(p.x, p.y);
    }
};

TEST(GameCustomAnimUI, LaysItselfOutFromTheButtonSizeAndTheStage) {
    Screen s;
    // The expected numbers below are worked out for a 40-pixel button, so any other size ends the
    // test here.
    ASSERT_EQ(QORUtils::getBtnSize(), 40);
    GameCustomAnimUI& ui = s.ui;
    // Margins are 4 pixels: the ok button is at 800 − 40 − 4 = 756 and the bottom row at 600 − 40
    // − 4 = 556.
    struct Case {
        const char* name;
        const wk::Node2D* node;
        double x, y;
    };
    // W = 800, H = 600, b = 40.
    const Case cases[] = {
        {"cancel", &ui.cancelBtn, 4, 4},
        {"window start", &ui.progressStartTime, 48, 4},
        {"minutes and seconds", &ui.progressBarCurrentTime_MS, 88, 4},
        {"progress bar", &ui.progressBar, 112, 4},
        {"frame", &ui.progressBarCurrentTime_F, 692, 4},
        {"window end", &ui.progressEndTime, 712, 4},
        {"ok", &ui.okBtn, 756, 4},
        {"clip list", &ui.animList, 4, 48},
        {"clip +", &ui.addAnimBtn, 96, 48},
        {"clip -", &ui.delAnimBtn, 140, 48},
        {"name box", &ui.animNameTextInput, 184, 48},
        {"key +", &ui.addFrameBtn, 620, 48},
        {"key -", &ui.delFrameBtn, 664, 48},
        {"frame list", &ui.frameList, 708, 48},
        {"alpha", &ui.alphaButton, 96, 556},
        {"mode", &ui.editModeBtn, 140, 556},
        {"left", &ui.editLeftBtn, 204, 556},
        {"right", &ui.editRightBtn, 248, 556},
        {"copy", &ui.copyFrameBtn, 532, 556},
        {"miror", &ui.mirorFrameBtn, 576, 556},
        {"cut", &ui.cutFrameBtn, 620, 556},
        {"paste", &ui.pasteFrameBtn, 664, 556},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.node->x(), c.x) << c.name;
        EXPECT_DOUBLE_EQ(c.node->y(), c.y) << c.name;
    }
    EXPECT_DOUBLE_EQ(ui.animList.listWidth(), 88);
    // The list runs from y = 48 down to 4 pixels above the bottom: 600 − 48 − 4.
    EXPECT_DOUBLE_EQ(ui.animList.listHeight(), 548);
    EXPECT_DOUBLE_EQ(ui.frameList.rowHeight(), 40);
    // The box fills the space from 184 to 616, 4 pixels short of the key + button at 620.
    EXPECT_DOUBLE_EQ(ui.animNameTextInput.inputWidth(), 432);
    EXPECT_DOUBLE_EQ(ui.animNameTextInput.inputHeight(), 20);
    EXPECT_DOUBLE_EQ(ui.editModeBtn.buttonWidth(), 60);
    EXPECT_DOUBLE_EQ(ui.progressStartTime.buttonWidth, 40);
    // The bar is drawn in 500 × 40 and scaled to W − 5b − 24 by b.
    EXPECT_DOUBLE_EQ(ui.progressBar.scaleX(), 576.0 / 500);
    EXPECT_DOUBLE_EQ(ui.progressBar.scaleY(), 1);
    // The time texts fit their boxes.
    EXPECT_LE(ui.progressStartTime.textField().width(), 40);
    EXPECT_LT(*ui.timeTextFormat1.size, 20);
    EXPECT_LT(*ui.timeTextFormat3.size, 40);

    // A new stage size must lay the parts out again: the ok button stays 44 from the right edge,
    // the bottom row 44 from the bottom and the frame list 92 from the right.
    s.stage.setSize(1000, 700);
    EXPECT_DOUBLE_EQ(ui.okBtn.x(), 956);
    EXPECT_DOUBLE_EQ(ui.pasteFrameBtn.y(), 656);
    EXPECT_DOUBLE_EQ(ui.frameList.x(), 908);
}

TEST(GameCustomAnimUI, ThreeAlphaClicksBringTheEditContainerBackWhole) {
    Screen s;
    GameCustomAnimUI& ui = s.ui;
    ASSERT_EQ(ui.getChildIndex(ui.editContainer), 0);
    s.click(ui.alphaButton);
    EXPECT_DOUBLE_EQ(ui.editContainer.alpha(), 0.5);
    EXPECT_TRUE(ui.bEditContainerShown());
    // The second click takes the container out of the tree, so the clip list inside it is no
    // longer a descendant of the ui.
    s.click(ui.alphaButton);
    EXPECT_FALSE(ui.bEditContainerShown());
    EXPECT_FALSE(ui.contains(ui.animList));
    s.click(ui.alphaButton);
    EXPECT_EQ(ui.getChildIndex(ui.editContainer), 0);
    EXPECT_DOUBLE_EQ(ui.editContainer.alpha(), 1);
    // Leaving the stage gives the focus back and stops listening.
    ui.animNameTextInput.focus();
    s.stage.root().removeChild(ui);
    EXPECT_EQ(s.stage.focus(), nullptr);
    ui.alphaButton.performClick();
    EXPECT_TRUE(ui.bEditContainerShown());
    // Put back so that the Screen destructor finds the ui under the root.
    s.stage.root().addChild(ui);
}

TEST(GameCustomAnimUI, TheNameBoxTakesOnlyLettersDigitsAndUnderscore) {
    Screen s;
    s.ui.animNameTextInput.focus();
    // The two-byte UTF-8 letter must vanish whole, while "e_2" shows that one event may carry
    // several characters.
    for (const char* typed : {"w", " ", "a", ".", "v", "\xC3\xA9", "e_2", "-"}) s.stage.textInput.emit(typed);
    EXPECT_EQ(s.ui.animNameTextInput.text(), "wave_2");
}

TEST(GameCustomAnimUI, ProgressBarLayersLeaveThePointerToTheMover) {
    Screen s;
    GameCustomAnimUI& ui = s.ui;
    // This is the middle of the bar's own 500 × 40 space; scaled and placed, it lands at x = 112 +
    // 250 × 1.152 = 400 on the stage.
    const wk::Point2D p = ui.progressBar.localToStage({250, 20});
    EXPECT_EQ(s.stage.targetAt(p), &ui.progressBarMover);
    // The background's 25 frame columns, 125 frame lines and its fill are in place.
    EXPECT_FALSE(ui.progressBarBackground.graphics().empty());
    const wk::Rect2D bg = ui.progressBarBackground.graphics().bounds();
    EXPECT_NEAR(bg.width, 500, 1);
    EXPECT_NEAR(bg.height, 40, 1);
}

}  // namespace
