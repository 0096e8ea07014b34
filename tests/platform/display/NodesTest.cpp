/*
 * Checks display nodes that show text, frames and images: the size of their boxes, the glyphs and
 * vertices they produce and how they react to stage frames. The text tests set format and text,
 * then read the measured sizes and the layout. The clip tests step frames through a stage or by
 * hand, and drawing is checked through the vertices and batches a DrawList collects.
 */
#include <gtest/gtest.h>

#include "bench/animation/AllocationCount.h"
#include "platform/display/ClipArt.h"
#include "platform/display/FrameClip.h"
#include "platform/display/Image2D.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/stage/Stage.h"

namespace wk {
namespace {

TextFormat sized(double size) {
    TextFormat f;
    f.size = size;
    return f;
}

TEST(TextBlock, AutoSizeKeepsTheChosenEdgeAndAddsTheGutter) {
    struct Case {
        AutoSize mode;
        double expectedX;  // left edge, right edge or centre of a box that was at x = 100, 100 wide
    };
    for (const Case c : {Case{AutoSize::Left, 100}, Case{AutoSize::Right, 200}, Case{AutoSize::Center, 150}}) {
        TextBlock t;
        t.setDefaultTextFormat(sized(14));
        t.setX(100);
        // The mode is set before the text, so when the box takes the size of the text it does so
        // around the left edge 100, the right edge 200 or the centre 150.
        t.setAutoSize(c.mode);
        t.setText("Hello kite");
        const double w = t.width();
        EXPECT_NEAR(w, t.textWidth() + 4, 1e-9);
        EXPECT_NEAR(t.height(), t.textHeight() + 4, 1e-9);
        EXPECT_GT(t.textWidth(), 20);
        // The anchor is where the box edge (or centre) was when the box was 100 wide.
        const double anchor = c.mode == AutoSize::Left ? t.x() : c.mode == AutoSize::Right ? t.x() + w : t.x() + w / 2;
        EXPECT_NEAR(anchor, c.expectedX, 1e-9);
    }
}

// The level's clock changes its text every second: once laid out, a text of the same shape
// lays out again without allocating.
TEST(TextBlock, ChangingAOneLineTextAllocatesNothing) {
    TextBlock t;
    t.setDefaultTextFormat(sized(14));
    t.setAutoSize(AutoSize::Left);
    t.setText("08:00");
    const double width = t.textWidth();
    const auto hour = [&t] {
        // Both branches build five characters, short enough for the small-string buffer of the
        // common standard libraries, so the strings themselves add nothing to the count.
        for (int minute = 0; minute < 60; ++minute)
            t.setText(minute < 10 ? "08:0" + std::to_string(minute) : "08:" + std::to_string(minute));
    };
    hour();  // the font's glyphs of every digit made once
    const long long before = allocationCount();
    hour();
    EXPECT_EQ(allocationCount() - before, 0);
    EXPECT_EQ(t.text(), "08:59");
    EXPECT_EQ(t.layout().glyphs().size(), 5u);
    // Digits may differ in width, so 08:59 need only come within a fifth of 08:00.
    EXPECT_NEAR(t.textWidth(), width, width * 0.2);
}

TEST(TextBlock, FixedBoxWordWrapAndMeasuring) {
    TextBlock t;
    t.setDefaultTextFormat(sized(12));
    t.setText("one two three four five six seven");
    EXPECT_DOUBLE_EQ(t.width(), 100);  // no autoSize: the box stays
    const double oneLine = t.textHeight();

    t.setWordWrap(true);
    t.setMultiline(true);
    t.setWidth(60);
    t.setAutoSize(AutoSize::Left);
    EXPECT_DOUBLE_EQ(t.width(), 60);  // wrapping keeps the width, the height follows
    EXPECT_GT(t.textHeight(), oneLine * 2);
    // The 60 wide box less the gutter of 4 leaves 56 for a line.
    EXPECT_LE(t.textWidth(), 56 + 1e-9);

    TextBlock big;
    big.setDefaultTextFormat(sized(30.23));
    big.setText("one two three four five six seven");
    EXPECT_GT(big.textWidth(), t.textWidth());

    TextBlock empty;
    empty.setAutoSize(AutoSize::Left);
    empty.setText("");
    EXPECT_DOUBLE_EQ(empty.textWidth(), 0);
    // No text leaves just the gutter: 0 + 4.
    EXPECT_DOUBLE_EQ(empty.width(), 4);
}

TEST(TextBlock, HtmlTextColourAndRanges) {
    TextBlock t;
    t.setHtmlText("<font color='#F077F0'>S:12</font>, &lt;x&gt;");
    EXPECT_EQ(t.text(), "S:12, <x>");
    bool sawPink = false;
    // One pink glyph is enough: the text after the closing font tag is not covered by it.
    for (const auto& g : t.layout().glyphs()) sawPink |= g.colour == 0xF077F0;
    EXPECT_TRUE(sawPink);

    // Replaces the colours that came from the markup too, so after it each glyph must be green.
    t.setTextColor(0x00FF00);
    for (const auto& g : t.layout().glyphs()) EXPECT_EQ(g.colour, 0x00FF00u);

    TextFormat red;
    red.colour = 0xFF0000;
    t.setText("abcdef");
    // The range leaves out its end: 2 to 4 covers the characters at 2 and 3, c and d.
    t.setTextFormat(red, 2, 4);
    std::u32string reds;
    for (const auto& g : t.layout().glyphs())
        if (g.colour == 0xFF0000) reds += g.codepoint;
    EXPECT_EQ(reds, U"cd");
    EXPECT_EQ(t.text(), "abcdef");
    EXPECT_FALSE(t.selectable());
}

TEST(FrameClip, AdvancesOnStageFramesWhilePlayingAndSeeksLabels) {
    Stage stage(100, 100);
    FrameClip clip;
    clip.addFrame("Frame_Release").drawRect(0, 0, 10, 10);
    clip.addFrame();
    clip.addFrame("Frame_Press");
    EXPECT_EQ(clip.currentFrame(), 1);
    stage.runEnterFrame();  // off stage: no step
    EXPECT_EQ(clip.currentFrame(), 1);

    stage.root().addChild(clip);
    stage.runEnterFrame();
    EXPECT_EQ(clip.currentFrame(), 2);
    EXPECT_EQ(clip.label(), "Frame_Release");  // nearest label at or before the frame
    // Two steps from frame 2: to 3, then past the last frame back to 1.
    stage.runEnterFrame();
    stage.runEnterFrame();
    EXPECT_EQ(clip.currentFrame(), 1);  // loops

    // Seeking a label also stops the clip, so the next stage frame leaves it on 3.
    EXPECT_TRUE(clip.showLabel("Frame_Press"));
    EXPECT_EQ(clip.currentFrame(), 3);
    EXPECT_FALSE(clip.isPlaying());
    stage.runEnterFrame();
    EXPECT_EQ(clip.currentFrame(), 3);
    EXPECT_EQ(clip.label(), "Frame_Press");
    EXPECT_FALSE(clip.showLabel("nope"));
    EXPECT_EQ(clip.currentFrame(), 3);

    clip.gotoAndStop(99);
    EXPECT_EQ(clip.currentFrame(), 3);
    clip.restart();
    EXPECT_EQ(clip.currentFrame(), 1);
    EXPECT_TRUE(clip.isPlaying());

    // restart left the clip playing, so it is being off the stage that holds it on frame 1.
    stage.root().removeChild(clip);
    stage.runEnterFrame();
    EXPECT_EQ(clip.currentFrame(), 1);
}

TEST(ClipArt, CoverAndLogoAreAnimatedAndSized) {
    auto cover = makeGameInit();
    auto logo = makeGameLogo();
    ASSERT_GT(cover->totalFrames(), 2);
    ASSERT_GT(logo->totalFrames(), 2);
    EXPECT_NEAR(cover->width(), 800, 1.0);
    EXPECT_NEAR(cover->height(), 480, 2.0);
    EXPECT_NEAR(logo->width(), 160, 1.0);
    EXPECT_LT(logo->width(), cover->width());
    // The title is a text child that reads "Wanderkite".
    bool titled = false;
    for (int i = 0; i < cover->numChildren(); ++i)
        if (auto* t = dynamic_cast<TextBlock*>(cover->childAt(i))) titled |= t->text() == "Wanderkite";
    EXPECT_TRUE(titled);
    // Frames differ: the kite moves.
    DrawList a, b;
    cover->emit(a, Matrix2D::identity(), 1.0);
    // The clip is on no stage, so its frame is stepped by hand between the two drawings.
    cover->advance();
    cover->emit(b, Matrix2D::identity(), 1.0);
    // Two empty lists would compare as equal, and that failure would not tell that nothing was
    // drawn.
    ASSERT_EQ(a.vertices().size() > 0, true);
    // Unequal counts already settle it; the loop runs just for equal ones, which keeps i in range
    // for b as well.
    bool differs = a.vertices().size() != b.vertices().size();
    for (std::size_t i = 0; !differs && i < a.vertices().size(); ++i)
        differs = a.vertices()[i].x != b.vertices()[i].x || a.vertices()[i].y != b.vertices()[i].y;
    EXPECT_TRUE(differs);
}

TEST(Image2D, BoundsAndQuad) {
    Image img(8, 4, true, 0xFF00FF00u);
    Image2D node(&img, true);
    node.setScale(2.0);
    EXPECT_DOUBLE_EQ(node.width(), 16);
    EXPECT_DOUBLE_EQ(node.height(), 8);
    DrawList list;
    node.compose(list, Matrix2D::identity(), 1.0);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture.image, &img);
    EXPECT_TRUE(list.batches()[0].smoothing);
    // Vertex 2 is the corner opposite the origin: the 8 by 4 image scaled by 2 ends at (16, 8).
    EXPECT_FLOAT_EQ(list.vertices()[2].x, 16.0f);
    EXPECT_FLOAT_EQ(list.vertices()[2].y, 8.0f);
    node.setImage(nullptr);
    EXPECT_TRUE(node.localBounds().isEmpty());
}

}  // namespace
}  // namespace wk
