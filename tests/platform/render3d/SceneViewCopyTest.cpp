// Kept apart from the scene material headers: the display list declares its own BlendMode.
#include "GlTestContext.h"
#include "SmokeScene.h"

#include "platform/display/DrawList.h"
#include "platform/image/Image.h"
#include "platform/render2d/GlRenderer2D.h"
#include "platform/render3d/SceneView.h"
#include "platform/scene/Camera.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int kSize = 64;  // the test window's size

std::unique_ptr<wk::Image> frameOf(wk::GlRenderer2D& renderer, const wk::DrawList& list) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!list.opensWithFullCopy(kSize, kSize)) renderer.clear(kSize, kSize, 0xFF00FF);
    renderer.render(list, kSize, kSize);
    return wk::GlRenderer2D::readPixels(kSize, kSize);
}

// An opaque view on whole pixels is copied into the frame; the picture is the one its texture
// drawn as a quad gives, with and without multisampling.
TEST(SceneViewCopy, CopiedIntoTheFrameLooksAsDrawnFromItsTexture) {
    WK_REQUIRE_GL();
    wk::GlRenderer2D renderer;
    for (const int samples : {0, 4}) {
        wk::SceneView view;
        view.setViewSize(kSize, kSize);
        view.setAntiAlias(samples);
        view.setBackgroundColor(0x000040);
        view.camera().setPosition({0, 0, -400});
        SmokeScene content(view.scene());
        view.draw();

        wk::DrawList copied;
        view.emit(copied, wk::Matrix2D::identity(), 1.0);
        ASSERT_EQ(copied.batches().size(), 1u);
        ASSERT_EQ(copied.batches()[0].texture.kind, wk::TextureSource::Kind::GlFramebuffer) << samples;
        EXPECT_TRUE(copied.opensWithFullCopy(kSize, kSize));
        const auto a = frameOf(renderer, copied);

        wk::DrawList drawn;
        drawn.addTexturedQuad(wk::TextureSource::fromGl(view.colourTexture(), kSize, kSize, true), true,
                              wk::Matrix2D::identity(), view.localBounds(), 0, 0, 1, 1, {1, 1, 1, 1});
        const auto b = frameOf(renderer, drawn);

        std::set<std::uint32_t> colours;
        int differing = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                colours.insert(a->getPixel32(x, y));
                differing += a->getPixel32(x, y) != b->getPixel32(x, y) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << samples;
        EXPECT_GT(colours.size(), 3u) << "the scene shows more than its background";
        EXPECT_EQ(a->getPixel32(1, 1), 0xFF000040u);

        // Moved by half a pixel, see-through or scaled, it is drawn from its texture again.
        for (const auto& [m, alpha] : {std::pair{wk::Matrix2D::translation(0.5, 0), 1.0},
                                       std::pair{wk::Matrix2D::identity(), 0.5},
                                       std::pair{wk::Matrix2D::scaling(2, 2), 1.0}}) {
            wk::DrawList list;
            view.emit(list, m, alpha);
            ASSERT_EQ(list.batches().size(), 1u);
            EXPECT_EQ(list.batches()[0].texture.kind, wk::TextureSource::Kind::GlTexture);
            EXPECT_FALSE(list.opensWithFullCopy(kSize, kSize));
        }
        view.dispose();
    }
}

// A copy placed inside the frame lands where its quad says, rows upright.
TEST(SceneViewCopy, APlacedCopyCoversItsRectangleOnly) {
    WK_REQUIRE_GL();
    wk::GlRenderer2D renderer;
    wk::SceneView view;
    view.setViewSize(16, 8);
    view.setBackgroundColor(0x20C040);
    view.draw();
    wk::DrawList list;
    view.emit(list, wk::Matrix2D::translation(10, 40), 1.0);
    EXPECT_FALSE(list.opensWithFullCopy(kSize, kSize));
    const wk::Rect2D r = list.copyRect(list.batches()[0]);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.width, 16);
    EXPECT_EQ(r.height, 8);
    const auto frame = frameOf(renderer, list);
    EXPECT_EQ(frame->getPixel32(10, 40), 0xFF20C040u);
    EXPECT_EQ(frame->getPixel32(25, 47), 0xFF20C040u);
    EXPECT_EQ(frame->getPixel32(9, 40), 0xFFFF00FFu);
    EXPECT_EQ(frame->getPixel32(26, 44), 0xFFFF00FFu);
    EXPECT_EQ(frame->getPixel32(12, 48), 0xFFFF00FFu);
    EXPECT_EQ(frame->getPixel32(12, 39), 0xFFFF00FFu);
    view.dispose();
}

}  // namespace
