#include "materials/CustomMaterialManager.h"

#include <gtest/gtest.h>

#include "CustomMaterialTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

std::uint32_t alphaAt(const wk::Image& img, int x, int y) { return img.getPixel32(x, y) >> 24; }

int countAlpha(const wk::Image& img, std::uint32_t alpha) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += alphaAt(img, x, y) == alpha;
    return n;
}

class CustomMaterialErasersTest : public ::testing::Test {
protected:
    CustomMaterialErasersTest() : owner("obj1", 32, 32) {}

    void SetUp() override {
        host.owners[owner.uniqueName()] = &owner;
        tool.handleUserCustomMaterial(&owner);
        owner.calls.clear();
    }

    CustomMaterialUI& ui() { return tool.customMaterialUI(); }
    wk::Image& lineMask() { return *ui().projectionMaskPathLineBmp; }
    wk::Image& edgeMask() { return *ui().projectionMaskPathEdgeBmp; }
    void clip(const char* set) {
        ui().projectionMaskModeButton.setLabel("clip");
        ui().projectionMaskSetButton.setLabel(set);
    }
    void tap(double x, double y) {
        tool.onMaskPress(x, y);
        host.now += 100;
        tool.onMaskRelease(x, y);
    }
    // A long drag through the points in "line" mode, ending with a release at the last one.
    void drawLine(const std::vector<std::pair<double, double>>& pts) {
        tool.onMaskPress(pts[0].first, pts[0].second);
        host.now += 500;
        for (const auto& [x, y] : pts) tool.onMaskMove(x, y, true);
        tool.onMaskRelease(pts.back().first, pts.back().second);
    }

    FakeMatHost host;
    FakeMatOwner owner;
    CustomMaterialManager tool{&host};
};

TEST_F(CustomMaterialErasersTest, BrushImagesFollowTheSineFalloff) {
    const wk::Image& b1 = tool.getProj_n_n_PixelDeltaAlpha_bmd(1);
    ASSERT_EQ(b1.width(), 9);
    std::vector<std::uint32_t> middle, top;
    for (int i = 0; i < 9; ++i) {
        middle.push_back(b1.getPixel(i, 4));
        top.push_back(b1.getPixel(i, 0));
    }
    EXPECT_EQ(middle, (std::vector<std::uint32_t>{58, 163, 234, 255, 255, 255, 234, 163, 58}));
    EXPECT_EQ(top, (std::vector<std::uint32_t>{0, 0, 3, 44, 58, 44, 3, 0, 0}));
    const wk::Image& b4 = tool.getProj_n_n_PixelDeltaAlpha_bmd(4);
    ASSERT_EQ(b4.width(), 33);
    EXPECT_EQ(b4.getPixel(0, 16), 16u);
    EXPECT_EQ(b4.getPixel(32, 16), 16u);
    EXPECT_EQ(b4.getPixel(12, 16), 255u);
    EXPECT_EQ(b4.getPixel(20, 16), 255u);
    EXPECT_LT(b4.getPixel(11, 16), 255u);
    EXPECT_EQ(tool.getProj_n_n_PixelDeltaAlpha_bmd(2).width(), 17);
}

TEST_F(CustomMaterialErasersTest, ADabTakesTheBrushOffTheAlphaOnly) {
    ui().projectionMaskSetButton.setLabel("1x");
    tool.onMaskPress(10.7, 20.2);
    EXPECT_EQ(alphaAt(owner.image(), 10, 19), 0u);
    EXPECT_EQ(alphaAt(owner.image(), 6, 19), 255u - 58u);
    EXPECT_EQ(alphaAt(owner.image(), 5, 19), 255u);
    EXPECT_EQ(owner.image().getPixel(10, 19), 0x808080u);
    EXPECT_TRUE(owner.calls.empty());  // told at the end of the stroke
    tool.onMaskRelease(10.7, 20.2);
    EXPECT_EQ(owner.calls, (Calls{"texture"}));

    // Two dabs of 163 leave 0; (7, 19) is at brush column 1 of the middle row.
    tool.onMaskPress(10.7, 20.2);
    EXPECT_EQ(alphaAt(owner.image(), 7, 19), 0u);
    // A dab hanging over the corner erases what lies inside.
    tool.onMaskMove(0.5, 0.5, true);
    EXPECT_EQ(alphaAt(owner.image(), 0, 0), 0u);
    // Moves without the button are ignored.
    tool.onMaskMove(25.0, 5.0, false);
    EXPECT_EQ(alphaAt(owner.image(), 25, 5), 255u);
}

TEST_F(CustomMaterialErasersTest, FloodsAreBoundedByDrawnLines) {
    clip("line");
    tap(5, 5);  // no barriers: everything goes
    EXPECT_EQ(countAlpha(owner.image(), 0), 32 * 32);
    EXPECT_EQ(owner.calls, (Calls{"texture"}));
    ui().projectionMaskModeButton.setLabel("wipe");
    tool.onMouseClickUndoButton();
    EXPECT_EQ(owner.image().getPixel32(5, 5), 0xFF808080u);

    clip("line");
    drawLine({{8, 8}, {24, 8}, {24, 24}, {8, 24}, {8, 8}});
    EXPECT_EQ(lineMask().getPixel32(16, 8), 0xFFFFFFFFu);
    EXPECT_EQ(lineMask().getPixel32(16, 7), 0xFFFFFFFFu);
    EXPECT_EQ(lineMask().getPixel32(16, 10), 0u);
    tap(16, 16);  // inside
    EXPECT_EQ(alphaAt(owner.image(), 16, 16), 0u);
    EXPECT_EQ(alphaAt(owner.image(), 2, 2), 255u);
    EXPECT_EQ(alphaAt(owner.image(), 16, 7), 255u);  // the loop's outer pixels stay
    tap(2, 2);  // outside
    EXPECT_EQ(alphaAt(owner.image(), 2, 2), 0u);
    EXPECT_EQ(alphaAt(owner.image(), 16, 7), 0u);   // the rim goes with the flood
    EXPECT_EQ(alphaAt(owner.image(), 16, 8), 255u);  // the band's middle stays

    owner.calls.clear();
    tap(-3, 5);  // outside the texture
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(CustomMaterialErasersTest, ReleaseAt479FloodsAndAt480EndsTheLine) {
    clip("line");
    tool.onMaskPress(5, 5);
    host.now += 479;
    tool.onMaskRelease(5, 5);
    EXPECT_EQ(alphaAt(owner.image(), 20, 20), 0u);
    tool.onMouseClickUndoButton();
    ASSERT_EQ(alphaAt(owner.image(), 20, 20), 255u);

    tool.onMaskPress(5, 5);
    host.now += 480;
    tool.onMaskMove(5, 5, true);  // at exactly 480 a move does nothing
    tool.onMaskRelease(20, 5);
    EXPECT_EQ(alphaAt(owner.image(), 20, 20), 255u);
    EXPECT_EQ(lineMask().getPixel32(10, 5), 0u);  // no point was remembered, nothing drawn
}

TEST_F(CustomMaterialErasersTest, LinesAreClippedAtTheBorderAndBandsAreThreeWide) {
    clip("line");
    tool.onMaskPress(10, 10.5);
    host.now += 600;
    tool.onMaskMove(10, 10.5, true);
    tool.onMaskLeave(40, 10.5, true);  // leaving ends the line at the right border
    EXPECT_EQ(lineMask().getPixel32(20, 10), 0xFFFFFFFFu);
    EXPECT_EQ(lineMask().getPixel32(30, 9), 0xFFFFFFFFu);
    EXPECT_EQ(lineMask().getPixel32(30, 11), 0xFFFFFFFFu);
    EXPECT_EQ(lineMask().getPixel32(30, 12), 0u);
    EXPECT_EQ(lineMask().getPixel32(30, 8), 0u);

    // A one-pixel segment marks nothing.
    ui().projectionMaskSetButton.setLabel("line");
    tool.onMaskPress(3.2, 25.1);
    host.now += 600;
    tool.onMaskMove(3.2, 25.1, true);
    tool.onMaskRelease(3.8, 25.9);
    EXPECT_EQ(lineMask().getPixel32(3, 25), 0u);
}

TEST_F(CustomMaterialErasersTest, EdgeStepsOnAFlatPictureRunDownAndClear) {
    clip("edge");
    tool.onMaskPress(5, 5);
    host.now += 500;
    tool.onMaskRelease(5, 5);  // one edge step: flat, runs to t = 0 and below, then clears
    EXPECT_EQ(tool.sobelChannelDistanceThreshold(), 127);
    EXPECT_EQ(countAlpha(edgeMask(), 0xFF), 0);
    EXPECT_EQ(tool.sobelH()->getPixel(5, 5), 0x808080u);  // 127.5 rounds half up
}

TEST_F(CustomMaterialErasersTest, EdgeMarksSpreadThenClearWhenFullAndUndoGoesLineEdgeTexture) {
    // Left half black, right half white, as a new picture.
    auto pic = std::make_unique<wk::Image>(32, 32, true, 0xFF000000u);
    pic->fillRect({16, 0, 16, 32}, 0xFFFFFFFFu);
    tool.notifyLocalImageComplete(std::move(pic));
    clip("edge");
    tool.onMaskPress(5, 5);
    host.now += 500;
    tool.onMaskMove(5, 5, true);
    const int first = countAlpha(edgeMask(), 0xFF);
    EXPECT_GT(first, 0);
    EXPECT_EQ(edgeMask().getPixel32(16, 10), 0xFFFFFFFFu);
    EXPECT_EQ(edgeMask().getPixel32(2, 10), 0u);
    const int t1 = tool.sobelChannelDistanceThreshold();
    tool.onMaskMove(6, 5, true);
    EXPECT_LE(tool.sobelChannelDistanceThreshold(), t1 - 1);
    EXPECT_GE(countAlpha(edgeMask(), 0xFF), first);
    tool.onMaskRelease(6, 5);

    // The flood stops at the marked edge.
    tap(2, 2);
    EXPECT_EQ(alphaAt(owner.image(), 2, 2), 0u);
    EXPECT_EQ(alphaAt(owner.image(), 28, 2), 255u);

    // "wipe" keeps the masks; back in "clip" the same barriers hold.
    ui().projectionMaskModeButton.setLabel("wipe");
    ui().projectionMaskSetButton.setLabel("1x");
    EXPECT_GT(countAlpha(edgeMask(), 0xFF), 0);
    clip("line");
    drawLine({{20, 2}, {20, 30}});
    ASSERT_EQ(lineMask().getPixel32(20, 10), 0xFFFFFFFFu);
    tool.onMouseClickUndoButton();
    EXPECT_EQ(countAlpha(lineMask(), 0xFF), 0);
    EXPECT_GT(countAlpha(edgeMask(), 0xFF), 0);
    tool.onMouseClickUndoButton();
    EXPECT_EQ(countAlpha(edgeMask(), 0xFF), 0);
    EXPECT_EQ(tool.sobelChannelDistanceThreshold(), 127);
    EXPECT_EQ(alphaAt(owner.image(), 2, 2), 0u);
    tool.onMouseClickUndoButton();
    EXPECT_EQ(alphaAt(owner.image(), 2, 2), 255u);

    // Marking on and on: the mask fills up, is cleared, and t starts again.
    clip("edge");
    tool.onMaskPress(5, 5);
    host.now += 500;
    bool cleared = false;
    for (int i = 0; i < 200 && !cleared; ++i) {
        tool.onMaskMove(5, 5, true);
        cleared = tool.sobelChannelDistanceThreshold() == 127;
    }
    EXPECT_TRUE(cleared);
    EXPECT_EQ(countAlpha(edgeMask(), 0xFF), 0);
}

}  // namespace
