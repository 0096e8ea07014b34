/*
 * Checks the pixel operations on small images whose results can be worked out by hand: filling,
 * copying, channel moves, convolution, drawing with transforms and blends, thresholds and bounds.
 * Colours are written as alpha, red, green, blue from the high byte down. Tests mostly build a
 * source and a target, run one operation and compare exact values, so a change in rounding,
 * clipping or edge handling shows up as a difference of one step. The images are local to each
 * test, and no state is carried between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/image/Image.h"

namespace wk {
namespace {

std::uint32_t alphaOf(const Image& img, int x, int y) { return img.getPixel32(x, y) >> 24; }

// The eraser's soft brush: blue = 255 inside r, a sine falloff to R, 0 outside.
std::unique_ptr<Image> makeBrush(double e, int n) {
    // For e = 4 and n = 1 the side is 9, the centre c is 4, the outer radius 4.5 and the inner one
    // 1.125.
    const double sideReal = 2 * e * n + 1;
    const int side = static_cast<int>(sideReal);
    auto brush = std::make_unique<Image>(side, side, false, 0xFF000000u);
    const double outer = sideReal / 2, inner = outer / 4, c = e * n;
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            // The distance runs between pixel indices. Pixel (2, 4) is 2 from the centre, giving
            // 255 * sin(pi / 2 * 2.5 / 3.375) = 234.1, which the cast cuts to 234.
            const double d = std::hypot(i - c, j - c);
            int blue = 0;
            if (d < inner) blue = 255;
            else if (d <= outer) blue = static_cast<int>(255 * std::sin(std::numbers::pi / 2 * (outer - d) / (outer - inner)));
            brush->setPixel(i, j, static_cast<std::uint32_t>(blue));
        }
    }
    return brush;
}

TEST(Image, CreationFillAndOpaqueImagesKeepAlpha) {
    Image clear(3, 2, true, 0x80112233u);
    EXPECT_EQ(clear.getPixel32(2, 1), 0x80112233u);
    EXPECT_EQ(clear.getPixel(2, 1), 0x112233u);

    // An image created as not transparent stores alpha 255 whatever alpha it is given, at
    // creation, by setPixel32 and by fillRect alike.
    Image opaque(2, 2, false, 0x00112233u);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF112233u);
    opaque.setPixel32(1, 1, 0x00ABCDEFu);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFABCDEFu);
    opaque.fillRect({0, 0, 1, 1}, 0x10000000u);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF000000u);

    // setPixel keeps the alpha that is there.
    clear.setPixel(0, 0, 0xFFAABBCCu);
    EXPECT_EQ(clear.getPixel32(0, 0), 0x80AABBCCu);
    // Outside the image: reads 0, writes do nothing.
    EXPECT_EQ(clear.getPixel32(-1, 0), 0u);
    // The width is 3, so x = 3 is the first column past the end.
    clear.setPixel32(3, 0, 0xFFFFFFFFu);
}

TEST(Image, EveryMutationBumpsTheVersion) {
    Image img(4, 4);
    Image src(4, 4, true, 0xFF0000FFu);
    std::uint64_t v = img.version();
    // Compares with the version last seen and then moves on to the current one, so each check
    // covers only the call just before it.
    auto bumped = [&] {
        const bool b = img.version() > v;
        v = img.version();
        return b;
    };
    img.setPixel32(0, 0, 1);
    EXPECT_TRUE(bumped());
    img.setPixel(0, 0, 1);
    EXPECT_TRUE(bumped());
    img.fillRect({0, 0, 2, 2}, 0);
    EXPECT_TRUE(bumped());
    img.copyRect(src, src.rect(), {0, 0});
    EXPECT_TRUE(bumped());
    img.copyChannel(src, src.rect(), {0, 0}, Channel::Blue, Channel::Red);
    EXPECT_TRUE(bumped());
    img.thresholdChannel(src, src.rect(), {0, 0}, ThresholdOp::Greater, 0, 0, 0xFF);
    EXPECT_TRUE(bumped());
    // The kernel has a single 1 in the middle and changes no opaque colour, but the version must
    // still rise: it counts operations, not visible differences.
    img.convolve3x3({0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 0);
    EXPECT_TRUE(bumped());
    img.drawImage(src, {});
    EXPECT_TRUE(bumped());
    img.markChanged();
    EXPECT_TRUE(bumped());
}

TEST(Image, BrushDabThroughChannelsAndSubtract) {
    auto brush = makeBrush(4, 1);
    ASSERT_EQ(brush->width(), 9);
    // The middle row crosses the centre, so it reaches 255. The top row is 4 pixels away: its
    // corners, at distance 5.66, lie beyond the outer radius and stay 0, while index 2, at 4.47,
    // just gets 3.
    const std::uint32_t middle[9] = {58, 163, 234, 255, 255, 255, 234, 163, 58};
    const std::uint32_t top[9] = {0, 0, 3, 44, 58, 44, 3, 0, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(brush->getPixel(i, 4), middle[i]) << i;
        EXPECT_EQ(brush->getPixel(i, 0), top[i]) << i;
    }

    // A dab: texture alpha into the scratch's blue, subtract the brush, blue back into alpha.
    Image texture(12, 12, true, 0xFF336699u);
    Image scratch(9, 9, false, 0xFF000000u);
    const PixelPoint at{2, 1};
    // The scratch takes the texture's alpha, 255 here, into its blue channel. Subtracting the
    // brush leaves 255 at the corners, 197 at the ends of the middle row and 0 at the centre. The
    // last copy makes that the new alpha, so the three steps have to run in this order.
    scratch.copyChannel(texture, {at.x, at.y, 9, 9}, {0, 0}, Channel::Alpha, Channel::Blue);
    scratch.drawImage(*brush, {}, nullptr, ImageBlend::Subtract);
    texture.copyChannel(scratch, scratch.rect(), at, Channel::Blue, Channel::Alpha);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(alphaOf(texture, at.x + i, at.y + 4), 255 - middle[i]) << i;
    EXPECT_EQ(texture.getPixel(at.x + 4, at.y + 4), 0x336699u);  // colours untouched
    // The dab starts at (2, 1), so the texture's corner lies outside it and keeps full alpha.
    EXPECT_EQ(alphaOf(texture, 0, 0), 255u);
}

TEST(Image, ConvolutionRoundsHalfUpWithClampedEdgesAndKeptAlpha) {
    const double r2 = std::numbers::sqrt2;
    // The weights run row by row from the top and add up to 0, so only a difference between the
    // rows above and below counts. The largest sum is 255 * (2 + r2); the divisor turns it into
    // 127.5, and with the offset of 127.5 the results span 0 to 255.
    const std::array<double, 9> sobelH{-1, -r2, -1, 0, 0, 0, 1, r2, 1};
    const double divisor = 2 * (2 + r2);

    // A flat image: the sum is 0 everywhere, 127.5 before rounding.
    Image flat(5, 4, true, 0x7F5A3C1Eu);
    // 127.5 rounds up to 128, which is 0x80 in each colour, while the alpha of 0x7F stays.
    flat.convolve3x3(sobelH, divisor, 127.5);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(flat.getPixel32(x, y), 0x7F808080u) << x << "," << y;

    // The strongest change: black above white gives 255, white above black 0.
    Image step(3, 4, false, 0xFF000000u);
    // Rows 2 and 3 turn white. Row 1 then has black above and white below, the full change; row 0
    // sees only black, with its own edge repeated above it.
    step.fillRect({0, 2, 3, 2}, 0xFFFFFFFFu);
    Image out(3, 4, false, 0);
    out.convolve3x3(step, step.rect(), {0, 0}, sobelH, divisor, 127.5);
    EXPECT_EQ(out.getPixel(1, 0), 0x808080u);
    EXPECT_EQ(out.getPixel(1, 1), 0xFFFFFFu);  // (255 * (2 + r2)) / divisor + 127.5 = 255
    EXPECT_EQ(out.getPixel(1, 3), 0x808080u);  // the bottom edge repeats, so no change

    // A fully transparent pixel counts as black whatever colour it stores.
    Image ghost(1, 1, true, 0x00FFFFFFu);
    // Called without a source, the convolution reads and writes the same image.
    ghost.convolve3x3({0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 0);
    EXPECT_EQ(ghost.getPixel32(0, 0), 0x00000000u);

    // Clamping at both ends.
    Image mid(1, 1, false, 0xFF808080u);
    // 128 * 3 = 384 is cut to 255. The second call starts from that result: 255 - 300 = -45 is
    // raised to 0.
    mid.convolve3x3({0, 0, 0, 0, 3, 0, 0, 0, 0}, 1, 0);
    EXPECT_EQ(mid.getPixel(0, 0), 0xFFFFFFu);
    mid.convolve3x3({0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, -300);
    EXPECT_EQ(mid.getPixel(0, 0), 0u);
}

TEST(Image, ColourTransformRoundsHalfUpOnStraightColour) {
    // The source has red 255, green 128 and blue 1, which the numbers in the cases build on.
    Image src(1, 1, true, 0xFFFF8001u);
    // A transform lists four factors and then four offsets, each in the order red, green, blue,
    // alpha. In the second case red 255 + 10 stays at 255, green 128 - 200 becomes 0 and blue 1 +
    // 300 becomes 255.
    struct Case {
        ColourTransform ct;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {{0.5, 0.5, 0.5, 1, 0, 0, 0, 0}, 0xFF804001u},        // 127.5 -> 128, 64, 0.5 -> 1
        {{1, 1, 1, 1, 10, -200, 300, 0}, 0xFFFF00FFu},        // offsets clamp
        {{1, 1, 1, 0.5, 0, 0, 0, 0}, 0x80FF8001u},            // alpha 127.5 -> 128, colour kept
    };
    for (const auto& c : cases) {
        // Drawing onto a fully clear pixel leaves the transformed source as it is, so no blending
        // gets into the expected value.
        Image dst(1, 1, true, 0);
        dst.drawImage(src, {}, &c.ct);
        EXPECT_EQ(dst.getPixel32(0, 0), c.expected) << std::hex << c.expected;
    }
}

TEST(Image, NearestSamplesThePixelUnderEachCentre) {
    Image src(4, 1, false);
    // Each pixel stores its column plus 1, so a result names the source column it came from, and 0
    // means that nothing was drawn.
    for (int x = 0; x < 4; ++x) src.setPixel(x, 0, static_cast<std::uint32_t>(x + 1));

    Image up(8, 2, false, 0);
    // The matrix leads from source to destination, and sampling goes back the other way:
    // destination column 5 has its centre at 5.5, which maps to 2.75, so it takes source column 2
    // and reads 3.
    up.drawImage(src, ImageMatrix::scaleOffset(2, 2, 0, 0));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(up.getPixel(x, 1), static_cast<std::uint32_t>(x / 2 + 1)) << x;

    // 4 -> 3: centres 0.5, 1.5, 2.5 map to 0.67, 2, 3.33.
    Image down(3, 1, false, 0);
    // Source column 1 is hit by no centre, so its value 2 is missing from the result.
    down.drawImage(src, ImageMatrix::scaleOffset(0.75, 1, 0, 0));
    EXPECT_EQ(down.getPixel(0, 0), 1u);
    EXPECT_EQ(down.getPixel(1, 0), 3u);
    EXPECT_EQ(down.getPixel(2, 0), 4u);

    // An offset of half a pixel: only destination centres inside the source change.
    Image shifted(6, 1, false, 0xFF0000FFu);
    shifted.drawImage(src, ImageMatrix::scaleOffset(1, 1, 1.5, 0));
    EXPECT_EQ(shifted.getPixel(0, 0), 0x0000FFu);  // centre 0.5 maps to -1
    EXPECT_EQ(shifted.getPixel(1, 0), 1u);         // centre 1.5 maps to 0
    EXPECT_EQ(shifted.getPixel(4, 0), 4u);
    EXPECT_EQ(shifted.getPixel(5, 0), 0x0000FFu);  // centre 5.5 maps to 4, past the end

    // A mirror through a negative scale.
    Image mirrored(4, 1, false, 0);
    // Destination x is 4 minus source x. The centre 0.5 maps back to 3.5, the last source pixel.
    mirrored.drawImage(src, {-1, 0, 0, 1, 4, 0});
    EXPECT_EQ(mirrored.getPixel(0, 0), 4u);
    EXPECT_EQ(mirrored.getPixel(3, 0), 1u);
}

TEST(Image, SmoothingIsBilinearAndClampedAtEdges) {
    Image src(2, 1, false, 0xFF000000u);
    src.setPixel(1, 0, 0xFFFFFFu);
    Image dst(4, 1, false, 0);
    // The two null pointers leave out the colour transform and the clip; the final true turns
    // smoothing on. Column 1 has its centre at 1.5, which maps to 0.75, a quarter of the way
    // between the source centres 0.5 and 1.5, so it gets 255 / 4. Column 0 maps to 0.25, before
    // the first centre, and takes the edge pixel unmixed.
    dst.drawImage(src, ImageMatrix::scaleOffset(2, 1, 0, 0), nullptr, ImageBlend::Normal, nullptr, true);
    EXPECT_EQ(dst.getPixel(0, 0), 0x000000u);
    EXPECT_EQ(dst.getPixel(1, 0), 0x404040u);  // 63.75
    EXPECT_EQ(dst.getPixel(2, 0), 0xBFBFBFu);  // 191.25
    EXPECT_EQ(dst.getPixel(3, 0), 0xFFFFFFu);

    // Premultiplied filtering: a transparent neighbour thins the alpha, not the colour.
    Image edge(2, 1, true, 0x00000000u);
    edge.setPixel32(0, 0, 0xFFFF0000u);
    Image out(4, 1, true, 0);
    // Column 1 weighs the red pixel with 0.75 and the clear one with 0.25, so alpha is 191.25 and
    // rounds to 0xBF. Red is mixed in proportion to its alpha and divided by the new alpha
    // afterwards, which brings it back to 255.
    out.drawImage(edge, ImageMatrix::scaleOffset(2, 1, 0, 0), nullptr, ImageBlend::Normal, nullptr, true);
    EXPECT_EQ(out.getPixel32(1, 0), 0xBFFF0000u);
    EXPECT_EQ(out.getPixel32(2, 0), 0x40FF0000u);
}

TEST(Image, BlendingIsAlphaCorrect) {
    // In the fourth case two half-clear pixels meet: alpha becomes 128 + 128 * 127 / 255 = 191.75,
    // or 0xC0. Red, on top, contributes 128 of that and blue the other 63.75, giving 170 (0xAA)
    // and 85 (0x55) after division by the new alpha.
    struct Case {
        std::uint32_t dst;
        bool dstTransparent;
        std::uint32_t src;
        ImageBlend blend;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x00000000u, true, 0x80FF0000u, ImageBlend::Normal, 0x80FF0000u},    // onto clear: unchanged
        {0x00FFFFFFu, true, 0x80FF0000u, ImageBlend::Normal, 0x80FF0000u},    // clear white is no white
        {0xFFFFFFFFu, false, 0x80FF0000u, ImageBlend::Normal, 0xFFFF7F7Fu},
        {0x800000FFu, true, 0x80FF0000u, ImageBlend::Normal, 0xC0AA0055u},
        {0xFF646464u, false, 0xFFC80A00u, ImageBlend::Subtract, 0xFF005A64u},  // saturates at 0
        {0xFF646464u, false, 0x00C80A00u, ImageBlend::Subtract, 0xFF646464u},  // clear source: nothing
    };
    for (const auto& c : cases) {
        Image dst(1, 1, c.dstTransparent, c.dst);
        Image src(1, 1, true, c.src);
        dst.drawImage(src, {}, nullptr, c.blend);
        EXPECT_EQ(dst.getPixel32(0, 0), c.expected) << std::hex << c.expected;
    }
}

TEST(Image, DrawHonoursTheClip) {
    Image src(4, 4, false, 0xFFFF0000u);
    Image dst(4, 4, false, 0xFF000000u);
    const PixelRect clip{1, 1, 2, 2};
    dst.drawImage(src, {}, nullptr, ImageBlend::Normal, &clip);
    // The smallest rectangle around all red pixels equals the clip, so nothing was drawn outside
    // it and the drawing reached each of its edges.
    EXPECT_EQ(dst.colourBounds(0xFFFFFFFFu, 0xFFFF0000u), clip);
}

TEST(Image, ColourBoundsTable) {
    Image img(6, 5, true, 0x00000000u);
    img.setPixel32(1, 2, 0xFF00FF00u);
    img.setPixel32(4, 3, 0x8000FF00u);
    // A pixel is ANDed with the mask and compared with the colour; match = false looks for the
    // pixels that differ. With both pixels found the bounds run from (1, 2) to (4, 3), a rectangle
    // 4 wide and 2 high. An all-zero mask with colour 0 fits every pixel and gives the whole
    // image.
    struct Case {
        std::uint32_t mask, colour;
        bool match;
        PixelRect expected;
    };
    const Case cases[] = {
        {0xFF000000u, 0x00000000u, false, {1, 2, 4, 2}},  // alpha != 0
        {0xFFFFFFFFu, 0xFF00FF00u, true, {1, 2, 1, 1}},
        {0x00FFFFFFu, 0x0000FF00u, true, {1, 2, 4, 2}},
        {0xFFFFFFFFu, 0x12345678u, true, {0, 0, 0, 0}},   // none: zero size
        {0x00000000u, 0x00000000u, true, {0, 0, 6, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(img.colourBounds(c.mask, c.colour, c.match), c.expected);
}

TEST(Image, CopyRectClipsAndHandlesOverlap) {
    Image img(4, 1, true, 0);
    for (int x = 0; x < 4; ++x) img.setPixel32(x, 0, 0xFF000000u | static_cast<std::uint32_t>(x));
    // Source and target are the same row. Copying naively from left to right would read pixels
    // already overwritten and spread column 0 over the row; the right result is 0, 0, 1, 2.
    img.copyRect(img, {0, 0, 3, 1}, {1, 0});  // overlapping move right
    EXPECT_EQ(img.getPixel(1, 0), 0u);
    EXPECT_EQ(img.getPixel(2, 0), 1u);
    EXPECT_EQ(img.getPixel(3, 0), 2u);

    Image dst(3, 3, false, 0);
    Image src(2, 2, true, 0x00AABBCCu);
    // Cutting the rectangle removes one row and one column before the source starts, and the
    // target point moves by the same amount, from (0, 0) to (1, 1).
    dst.copyRect(src, {-1, -1, 4, 4}, {0, 0});  // cut to the source: lands at (1, 1)
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFFAABBCCu);  // opaque target forces alpha
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFFAABBCCu);
}

TEST(Image, ThresholdWithMask) {
    Image src(3, 1, false);
    src.setPixel(0, 0, 0x7F0000u);
    src.setPixel(1, 0, 0x800000u);
    src.setPixel(2, 0, 0xFF00FFu);
    Image mask(3, 1, true, 0);
    const auto op = Image::thresholdOpFromString(">");
    ASSERT_TRUE(op);
    // Only red passes the mask 0x00FF0000. 0x7F equals the threshold and isn't greater, so the
    // first pixel fails and the mask image keeps its 0 there; the other two pass, and the call
    // returns their number.
    EXPECT_EQ(mask.thresholdChannel(src, src.rect(), {0, 0}, *op, 0x7F0000u, 0xFFFFFFFFu, 0x00FF0000u), 2u);
    EXPECT_EQ(mask.getPixel32(0, 0), 0u);
    EXPECT_EQ(mask.getPixel32(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(mask.getPixel32(2, 0), 0xFFFFFFFFu);

    // Now only blue is compared: 0 and 0 are below 0x80 and receive 0x11. The third pixel has blue
    // 255 and fails, and the final true has it copied from the source instead of left alone.
    EXPECT_EQ(mask.thresholdChannel(src, src.rect(), {0, 0}, ThresholdOp::Less, 0x80u, 0x11u, 0xFFu, true), 2u);
    EXPECT_EQ(mask.getPixel32(0, 0), 0x11u);
    EXPECT_EQ(mask.getPixel32(2, 0), 0xFFFF00FFu);  // copied from the source
    // An unknown operator gives an empty result, so a caller has to check before using it.
    EXPECT_FALSE(Image::thresholdOpFromString("=>"));
}

TEST(Image, CloneAndDispose) {
    Image img(2, 2, true, 0x12345678u);
    // The copy is taken before dispose() and must own its pixels: it keeps its size, alpha flag
    // and colours after the original has dropped to width 0.
    auto copy = img.clone();
    img.dispose();
    EXPECT_TRUE(img.disposed());
    EXPECT_EQ(img.width(), 0);
    img.fillRect({0, 0, 2, 2}, 0);  // harmless
    EXPECT_EQ(img.getPixel32(0, 0), 0u);
    EXPECT_EQ(copy->width(), 2);
    EXPECT_TRUE(copy->transparent());
    EXPECT_EQ(copy->getPixel32(1, 1), 0x12345678u);
}

}  // namespace
}  // namespace wk

namespace {

// The GL texture cache keys images by address and version: a new image that reuses a freed
// one's address must never look unchanged.
TEST(ImageVersion, IsUniqueAcrossImages) {
    // The inner scope destroys the first image before the next is created, so its memory is free
    // to be used again. If each image counted its versions from the same start, both would report
    // the same number here.
    std::uint64_t first = 0;
    {
        wk::Image a(4, 4);
        first = a.version();
    }
    wk::Image b(4, 4);
    EXPECT_NE(b.version(), first);
    wk::Image c(4, 4);
    // A change must also not bring an image onto a number that another living image already has,
    // so the count has to be shared between images.
    c.markChanged();
    EXPECT_NE(c.version(), b.version());
}

}  // namespace
