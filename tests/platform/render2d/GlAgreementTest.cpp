/*
 * Renders content through OpenGL in a headless Host and checks the pixels against the CPU
 * rasteriser or against known colours. Whole scenes go through the host's stage and captureFrame,
 * while batch and texture tests hand a DrawList straight to the renderer and read the result with
 * readPixels. The Host is created first in each test because the renderer and the raw GL calls
 * need its context. Upload and draw-call counters keep running, so tests compare them with a value
 * taken earlier.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/display/Image2D.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "platform/render2d/CpuRasterizer.h"
#include "platform/render2d/GlRenderer2D.h"
#include "platform/stage/Stage.h"

namespace wk {
namespace {

// Returns the largest difference among red, green and blue. The shifts stop before bit 24, so
// alpha is ignored and an ARGB value can be compared with a plain RGB one: 0xFF204060 against
// 0x204060 gives 0.
int channelDiff(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
    return d;
}

HostOptions headless(int w, int h) {
    HostOptions o;
    o.width = w;
    o.height = h;
    o.headless = true;
    return o;
}

TEST(GlAgreement, SmallSceneLooksTheSameOnGlAndCpu) {
    Host host(headless(96, 64));
    Stage& stage = host.stage();
    stage.setBackgroundColour(0x204060);

    Shape2D shapes;
    shapes.graphics().beginFill(0xFF8000);
    shapes.graphics().drawRect(4, 4, 30, 20);
    shapes.graphics().endFill();
    shapes.graphics().beginFill(0x333333, 0.5);
    shapes.graphics().drawRoundRect(20, 10, 40, 30, 8, 16);
    shapes.graphics().endFill();
    shapes.graphics().lineStyle(2, 0xFFFFFF, 0.75);
    shapes.graphics().drawCircle(70, 40, 14);
    stage.root().addChild(shapes);

    Image checker(4, 4, true, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.setPixel32(x, y, (x + y) % 2 ? 0xFFFF00FFu : 0x8000FF00u);
    Image2D pic(&checker, false);
    pic.setPosition(60, 4);
    // Each texel becomes a 3 by 3 block: texel (0, 0) covers columns 60 to 62 and texel (1, 0)
    // columns 63 to 65, both in rows 4 to 6. The probes at (61, 5) and (64, 5) hit their middles.
    pic.setScale(3.0);
    stage.root().addChild(pic);

    TextBlock label;
    label.setTextColor(0xFFFFFF);
    label.setAutoSize(AutoSize::Left);
    label.setText("Kite 42");
    label.setPosition(4, 40);
    stage.root().addChild(label);

    const auto gl = host.captureFrame();
    // drawNodeInto paints only the nodes, so the image starts out filled with the stage's
    // background colour; the two values must be kept the same.
    Image cpu(96, 64, false, 0xFF204060u);
    drawNodeInto(cpu, stage.root(), Matrix2D::identity(), false);

    int off = 0;
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const int d = channelDiff(gl->getPixel32(x, y), cpu.getPixel32(x, y));
            worst = std::max(worst, d);
            // A difference of up to 6 passes as rounding. Of the 6144 pixels fewer than 61 may
            // exceed it, which leaves room for edges but not for a missing shape.
            off += d > 6;
        }
    // Edge pixels may fall on either side of a shared edge; everything else agrees closely.
    EXPECT_LT(off, 96 * 64 / 100) << off << " pixels differ, worst channel difference " << worst;

    // Interiors: both backends give the expected colour.
    struct Probe {
        int x, y;
        std::uint32_t rgb;
    } probes[] = {
        {10, 8, 0xFF8000},   // opaque fill
        {50, 30, 0x2A3A4A},  // 0x333333 at half over the background
        {2, 2, 0x204060},    // background
        {61, 5, 0x10A030},   // texel 0x8000FF00 (green at half) over the background
        {64, 5, 0xFF00FF},   // opaque texel
    };
    // The blended values are averages with the background: 0x20 and 0x33 give 41.5, rounded to
    // 0x2A, and green at half gives (64 + 255) / 2 = 159.5, rounded to 0xA0. The margin of 2
    // covers each backend's rounding.
    for (const Probe& p : probes) {
        EXPECT_LE(channelDiff(gl->getPixel(p.x, p.y), p.rgb), 2) << "GL at " << p.x << "," << p.y;
        EXPECT_LE(channelDiff(cpu.getPixel(p.x, p.y), p.rgb), 2) << "CPU at " << p.x << "," << p.y;
    }
    // The text drew something, and in the same place.
    int textPixels = 0;
    // Reads the GL frame only; agreement with the CPU image rests on the count of differing pixels
    // above. White text can differ from the background by up to 0xFF - 0x20 = 223, so 100 picks
    // out well-covered pixels.
    for (int y = 40; y < 64; ++y)
        for (int x = 4; x < 60; ++x) textPixels += channelDiff(gl->getPixel(x, y), 0x204060) > 100;
    EXPECT_GT(textPixels, 20);
}

TEST(GlAgreement, ImagesReuploadWhenTheirPixelsChange) {
    Host host(headless(8, 8));
    Image img(2, 2, false, 0xFFFF0000u);
    Image2D node(&img, false);
    node.setScale(4);
    host.stage().root().addChild(node);
    EXPECT_EQ(host.captureFrame()->getPixel(1, 1), 0xFF0000u);
    // Taken after the first capture, which had to upload the image, so the counts below show only
    // what later frames add.
    const auto uploads = host.renderer().uploads();
    host.captureFrame();
    EXPECT_EQ(host.renderer().uploads(), uploads);  // unchanged: no upload
    // The test changes the pixels and tells neither node nor renderer, so the next capture must
    // notice by itself, and upload exactly once.
    img.fillRect(img.rect(), 0xFF0000FFu);
    EXPECT_EQ(host.captureFrame()->getPixel(1, 1), 0x0000FFu);
    EXPECT_EQ(host.renderer().uploads(), uploads + 1);
}

// Text over its backing fills alternates untextured and textured batches; runs of them that
// sample one texture the same way draw in one call, in order, and look as the CPU backend draws them.
TEST(GlAgreement, NeighbouringBatchesDrawInOneCallWhereTheySampleAlike) {
    Host host(headless(16, 8));
    Image a(2, 2, true, 0x80FF0000u);  // red at half
    Image b(2, 2, false, 0xFF0000FFu);
    const PremulColour grey = PremulColour::fromRgb(0x808080, 1.0);
    const PremulColour white{1, 1, 1, 1};
    struct Case {
        const char* name;
        int drawCalls;
        // A plain function pointer, so the lambdas cannot capture; the images and colours are
        // handed in as arguments.
        void (*fill)(DrawList&, const Image&, const Image&, const PremulColour&, const PremulColour&);
    } cases[] = {
        {"fills and one image alternating", 1,
         [](DrawList& l, const Image& a, const Image&, const PremulColour& g, const PremulColour& w) {
             // Six quads alternate between fill and image, yet one call is expected: a fill
             // samples no texture, so it can join a batch that does.
             for (int i = 0; i < 3; ++i) {
                 l.addColourQuad(Matrix2D::identity(), {i * 5.0, 0, 4, 8}, g);
                 l.addTexturedQuad(TextureSource::fromImage(&a), false, Matrix2D::identity(), {i * 5.0 + 1, 2, 2, 2}, 0,
                                   0, 1, 1, w);
             }
         }},
        {"two images", 3,
         [](DrawList& l, const Image& a, const Image& b, const PremulColour& g, const PremulColour& w) {
             // The fill joins the first image's batch, then b and the second use of a need a call
             // each. The last quad overlaps b in columns 6 to 11, so moving it forward to join the
             // first would change the picture.
             l.addColourQuad(Matrix2D::identity(), {0, 0, 16, 8}, g);
             l.addTexturedQuad(TextureSource::fromImage(&a), false, Matrix2D::identity(), {0, 0, 8, 8}, 0, 0, 1, 1, w);
             l.addTexturedQuad(TextureSource::fromImage(&b), false, Matrix2D::identity(), {4, 2, 8, 4}, 0, 0, 1, 1, w);
             l.addTexturedQuad(TextureSource::fromImage(&a), false, Matrix2D::identity(), {6, 0, 8, 8}, 0, 0, 1, 1, w);
         }},
        {"one image smoothed and not", 2,
         [](DrawList& l, const Image& a, const Image&, const PremulColour&, const PremulColour& w) {
             // The same texture with different filtering cannot share a call, although the quads
             // do not overlap.
             l.addTexturedQuad(TextureSource::fromImage(&a), false, Matrix2D::identity(), {0, 0, 8, 8}, 0, 0, 1, 1, w);
             l.addTexturedQuad(TextureSource::fromImage(&a), true, Matrix2D::identity(), {8, 0, 8, 8}, 0, 0, 1, 1, w);
         }},
        {"an added fill between", 3,
         [](DrawList& l, const Image& a, const Image&, const PremulColour& g, const PremulColour& w) {
             l.addColourQuad(Matrix2D::identity(), {0, 0, 16, 8}, g);
             // The blend mode splits the run into normal, added and normal again. The fills on
             // both sides of the change cannot join across it, as the added one must land between
             // them.
             l.setBlend(DrawBlend::Add);
             l.addColourQuad(Matrix2D::identity(), {2, 2, 8, 4}, PremulColour::fromRgb(0x204000, 1.0));
             l.setBlend(DrawBlend::Normal);
             l.addTexturedQuad(TextureSource::fromImage(&a), false, Matrix2D::identity(), {4, 0, 8, 8}, 0, 0, 1, 1, w);
         }},
    };
    for (const Case& c : cases) {
        DrawList list;
        c.fill(list, a, b, grey, white);
        host.renderer().clear(16, 8, 0x204060);
        // Read after clear(), so only the calls made by render() are counted.
        const auto callsBefore = host.renderer().drawCalls();
        host.renderer().render(list, 16, 8);
        EXPECT_EQ(host.renderer().drawCalls() - callsBefore, static_cast<std::uint64_t>(c.drawCalls)) << c.name;
        const auto gl = GlRenderer2D::readPixels(16, 8);
        Image cpu(16, 8, false, 0xFF204060u);
        // The same DrawList feeds both backends, so any difference comes from the drawing and not
        // from how the list was built.
        CpuRasterizer::draw(list, cpu);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_LE(channelDiff(gl->getPixel32(x, y), cpu.getPixel32(x, y)), 2) << c.name << " at " << x << "," << y;
    }
}

// The 3D view's path: a quad of an external GL texture whose rows run bottom-up.
TEST(GlAgreement, ExternalTextureQuadIsFlippedUpright) {
    Host host(headless(8, 8));
    const std::uint8_t texels[] = {0, 0, 255, 255, 0, 0, 255, 255,    // GL row 0 (bottom): blue
                                   255, 0, 0, 255, 255, 0, 0, 255};   // GL row 1 (top): red
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Only level 0 is supplied, while GL's default minifying filter expects mipmaps. Capping the
    // level at 0 keeps the texture complete; otherwise sampling it would not return these texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    DrawList list;
    // The 2 by 2 quad scaled by 4 fills the frame. Drawn upright, GL's top row covers rows 0 to 3
    // in red and its bottom row covers rows 4 to 7 in blue.
    list.addTexturedQuad(TextureSource::fromGl(tex, 2, 2), false, Matrix2D::scaling(4, 4), {0, 0, 2, 2}, 0, 0, 1, 1,
                         {1, 1, 1, 1});
    host.renderer().clear(8, 8, 0x000000);
    host.renderer().render(list, 8, 8);
    const auto frame = GlRenderer2D::readPixels(8, 8);
    EXPECT_EQ(frame->getPixel(3, 1), 0xFF0000u);
    EXPECT_EQ(frame->getPixel(3, 6), 0x0000FFu);

    // The CPU backend cannot read GL memory and leaves the pixels alone.
    Image cpu(8, 8, false, 0xFF00FF00u);
    CpuRasterizer::draw(list, cpu);
    EXPECT_EQ(cpu.getPixel(3, 1), 0x00FF00u);
    // The test created this texture, so it deletes it here, after the last draw and while the
    // host's context still exists.
    glDeleteTextures(1, &tex);
}

}  // namespace
}  // namespace wk
