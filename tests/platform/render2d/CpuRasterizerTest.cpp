/*
 * Draws small display nodes into small images on the CPU and compares the pixels read back with
 * figures worked out by hand. The tests pass a node, a matrix and a smoothing flag to
 * drawNodeInto, then check exact ARGB values, pixel counts or ranges. Coverage is decided at pixel
 * centres, so integer coordinates are pixel edges and a coordinate ending in .5 runs through the
 * middle of a row. Each test builds its own nodes and images and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/display/Group2D.h"
#include "platform/display/Image2D.h"
#include "platform/display/Shape2D.h"
#include "platform/image/Image.h"
#include "platform/render2d/CpuRasterizer.h"

namespace wk {
namespace {

// Matches the whole ARGB value, so a pixel with the right colour but another alpha does not count.
int countPixels(const Image& img, std::uint32_t argb) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.getPixel32(x, y) == argb;
    return n;
}

TEST(CpuRasterizer, RectCoversExactlyThePixelsWhoseCentresItHolds) {
    Image img(20, 20, false, 0xFF000000u);
    Shape2D s;
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(2, 3, 5, 4);
    s.graphics().endFill();
    s.graphics().beginFill(0x0000FF);
    s.graphics().drawRect(10.4, 10.4, 2.0, 1.0);  // holds centres x 10.5, 11.5 and y 10.5 only
    s.graphics().endFill();
    drawNodeInto(img, s, Matrix2D::identity(), false);
    // Columns 2 to 6 and rows 3 to 6 give 5 * 4 = 20. The black probes at (7, 6) and (6, 7) sit
    // just past the right and bottom edges.
    EXPECT_EQ(countPixels(img, 0xFFFF0000u), 20);
    EXPECT_EQ(img.getPixel32(2, 3), 0xFFFF0000u);
    EXPECT_EQ(img.getPixel32(6, 6), 0xFFFF0000u);
    EXPECT_EQ(img.getPixel32(7, 6), 0xFF000000u);
    EXPECT_EQ(img.getPixel32(6, 7), 0xFF000000u);
    EXPECT_EQ(countPixels(img, 0xFF0000FFu), 2);
    EXPECT_EQ(img.getPixel32(10, 10), 0xFF0000FFu);
    EXPECT_EQ(img.getPixel32(11, 10), 0xFF0000FFu);
}

TEST(CpuRasterizer, ShapesTessellateToTheirArea) {
    struct Case {
        const char* name;
        void (*draw)(Graphics2D&);
        double area;
        // A fraction of the area, not a pixel count: 0.02 allows the circle, about 1257 pixels, to
        // be off by 25.
        double tolerance;
    };
    // Corner sizes of 16 mean a radius of 8, so the round rect loses (4 - pi) * 64, about 55, from
    // its 2240 pixels. The triangle's path draws two sides only; its area of 60 * 60 / 2 = 1800
    // comes out only if the fill closes the third.
    const Case cases[] = {
        {"circle r=20", [](Graphics2D& g) { g.drawCircle(32, 32, 20); }, std::numbers::pi * 400, 0.02},
        {"round rect", [](Graphics2D& g) { g.drawRoundRect(4, 4, 56, 40, 16, 16); },
         56.0 * 40 - (4 - std::numbers::pi) * 64, 0.02},
        {"triangle path", [](Graphics2D& g) {
             g.moveTo(0, 0);
             g.lineTo(60, 0);
             g.lineTo(0, 60);
         }, 1800, 0.03},
    };
    for (const Case& c : cases) {
        Image img(64, 64, true, 0);
        Shape2D s;
        s.graphics().beginFill(0xFFFFFF);
        c.draw(s.graphics());
        s.graphics().endFill();
        drawNodeInto(img, s, Matrix2D::identity(), false);
        const int n = countPixels(img, 0xFFFFFFFFu);
        EXPECT_NEAR(n, c.area, c.area * c.tolerance) << c.name;
        // No partial pixels: without anti-aliasing every pixel is all or nothing.
        EXPECT_EQ(n + countPixels(img, 0), 64 * 64) << c.name;
    }
    // Round corners leave the very corner pixel empty.
    Image img(64, 64, true, 0);
    Shape2D s;
    s.graphics().beginFill(0xFFFFFF);
    s.graphics().drawRoundRect(4, 4, 56, 40, 16, 16);
    s.graphics().endFill();
    drawNodeInto(img, s, Matrix2D::identity(), false);
    // The pixel's centre is 7.5 from the corner circle's centre (12, 12) on both axes, about 10.6
    // in all and outside the radius of 8. At x = 12 the straight top edge begins.
    EXPECT_EQ(img.getPixel32(4, 4), 0u);
    EXPECT_EQ(img.getPixel32(12, 4), 0xFFFFFFFFu);
}

TEST(CpuRasterizer, HairlineAndWideStrokes) {
    Image img(32, 32, true, 0);
    Shape2D s;
    // Width 0 asks for the hairline. Its y of 10.5 is the centre line of row 10, so no other row
    // should be touched.
    s.graphics().lineStyle(0, 0x00FF00);
    s.graphics().moveTo(2, 10.5);
    s.graphics().lineTo(30, 10.5);
    s.graphics().lineStyle(4, 0xFF0000);
    s.graphics().moveTo(2, 20);
    s.graphics().lineTo(30, 20);
    drawNodeInto(img, s, Matrix2D::identity(), false);
    // The hairline is one pixel high; the 4-pixel stroke four, with square ends.
    for (int y = 0; y < 32; ++y) EXPECT_EQ(img.getPixel32(15, y) == 0xFF00FF00u, y == 10) << y;
    int red = 0;
    for (int y = 0; y < 32; ++y) red += img.getPixel32(15, y) == 0xFFFF0000u;
    // Width 4 around y = 20 spans 18 to 22, which is rows 18 to 21.
    EXPECT_EQ(red, 4);
    // The line starts at x = 2, and its square end reaches half the width further left, to x = 0.
    EXPECT_EQ(img.getPixel32(0, 20), 0xFFFF0000u);
}

TEST(CpuRasterizer, BlendingIsAlphaCorrectOnTransparentAndOpaqueTargets) {
    Shape2D s;
    s.graphics().beginFill(0xFF0000, 0.5);
    s.graphics().drawRect(0, 0, 4, 4);
    s.graphics().endFill();

    Image clear(4, 4, true, 0x00000000u);
    drawNodeInto(clear, s, Matrix2D::identity(), false);
    EXPECT_EQ(clear.getPixel32(1, 1), 0x80FF0000u);  // colour stays full, alpha halves

    Image white(4, 4, false, 0xFFFFFFFFu);
    drawNodeInto(white, s, Matrix2D::identity(), false);
    // Green and blue keep half of the white: 127.5, rounded up to 0x80. Red is full in both layers
    // and stays 0xFF.
    EXPECT_EQ(white.getPixel32(1, 1), 0xFFFF8080u);

    // Half red over half blue on a clear target: alpha 0.75, colour weighted 2:1.
    Image mixed(4, 4, true, 0x800000FFu);
    drawNodeInto(mixed, s, Matrix2D::identity(), false);
    const std::uint32_t p = mixed.getPixel32(1, 1);
    // Red brings 0.5 and the blue below keeps 0.5 * 0.5 = 0.25, so alpha is 0.75 * 255 = 191.
    // Stored colours are not premultiplied: red reads 0.5 / 0.75 * 255 = 170 and blue 85. The
    // margin of 1 allows for rounding.
    EXPECT_NEAR(static_cast<int>(p >> 24), 191, 1);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 170, 1);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 85, 1);
}

TEST(CpuRasterizer, ImagesScaleNearestOrBilinear) {
    Image src(2, 1, true, 0);
    src.setPixel32(0, 0, 0xFF000000u);
    src.setPixel32(1, 0, 0xFFFFFFFFu);
    Image2D node(&src, false);

    // Grey is neither texel's colour, so a pixel left undrawn would show up.
    Image sharp(8, 2, false, 0xFF808080u);
    drawNodeInto(sharp, node, Matrix2D::scaling(4, 2), false);
    // At scale 4 the first texel covers columns 0 to 3 and the second 4 to 7, so the step falls
    // exactly between these two probes.
    EXPECT_EQ(sharp.getPixel32(3, 0), 0xFF000000u);
    EXPECT_EQ(sharp.getPixel32(4, 0), 0xFFFFFFFFu);

    Image smooth(8, 2, false, 0xFF808080u);
    drawNodeInto(smooth, node, Matrix2D::scaling(4, 2), true);
    // Edges clamp to the outer texels; the middle ramps between them.
    EXPECT_EQ(smooth.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(smooth.getPixel32(7, 0), 0xFFFFFFFFu);
    // The centre of column 3 maps to 3.5 / 4 - 0.5 = 0.375 of the way between the texel centres,
    // about 96 of 255. Column 2 maps to 0.125, about 32, hence the rising order checked below.
    const int mid = static_cast<int>(smooth.getPixel(3, 0) & 0xFF);
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 140);
    EXPECT_LT(smooth.getPixel(2, 0) & 0xFF, smooth.getPixel(3, 0) & 0xFF);
}

TEST(CpuRasterizer, NodeDrawIgnoresItsOwnTransformButNotItsChildren) {
    Group2D g;
    // Each of these three settings would spoil the result if it were applied: the offset leaves
    // the 10 by 10 image, the alpha fades the green, and the hidden flag drops the group.
    g.setPosition(50, 50);
    g.setAlpha(0.1);
    g.setVisible(false);
    Shape2D child;
    child.graphics().beginFill(0x00FF00);
    child.graphics().drawRect(0, 0, 2, 2);
    child.graphics().endFill();
    child.setPosition(3, 1);
    g.addChild(child);
    Image img(10, 10, true, 0);
    drawNodeInto(img, g, Matrix2D::translation(1, 1), false);
    // The child's (3, 1) plus the matrix's (1, 1) puts the square at columns 4 and 5, rows 2 and
    // 3.
    EXPECT_EQ(img.getPixel32(4, 2), 0xFF00FF00u);
    EXPECT_EQ(img.getPixel32(5, 3), 0xFF00FF00u);
    EXPECT_EQ(countPixels(img, 0xFF00FF00u), 4);
}

}  // namespace
}  // namespace wk
