// Kept apart from the scene material headers: the display list declares its own BlendMode.
#include "GlTestContext.h"

#include "platform/display/DrawList.h"
#include "platform/image/Image.h"
#include "platform/render3d/SceneView.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneView, EmitsItsTextureAsAQuadAfterDrawing) {
    WK_REQUIRE_GL();
    wk::SceneView view;
    view.setViewSize(64, 32);
    wk::DrawList list;
    view.emit(list, wk::Matrix2D::identity(), 1.0);
    EXPECT_TRUE(list.empty()) << "nothing to show before the first draw";
    view.draw();
    // Half alpha matters here: an opaque view on whole pixels may be emitted as a framebuffer copy
    // instead of a textured quad.
    view.emit(list, wk::Matrix2D::translation(10, 5), 0.5);
    ASSERT_EQ(list.batches().size(), 1u);
    const wk::TextureSource& t = list.batches()[0].texture;
    EXPECT_EQ(t.kind, wk::TextureSource::Kind::GlTexture);
    EXPECT_EQ(t.glTexture, view.colourTexture());
    EXPECT_EQ(t.glWidth, 64);
    // GL stores the bottom row first, so the quad has to turn the picture over.
    EXPECT_TRUE(t.flipY);
    EXPECT_EQ(view.width(), 64);
    EXPECT_EQ(view.localBounds().height, 32);
    view.dispose();
    EXPECT_EQ(view.colourTexture(), 0u);
}

TEST(SceneView, WithoutAContextSnapshotsTakeTheBackground) {
    WK_REQUIRE_GL();
    // The view lives in an inner block so that it is also destroyed without a context, before the
    // context is made current again for later tests.
    GlTestContext::instance().makeNoneCurrent();
    {
        wk::SceneView view;
        view.setViewSize(4, 16);
        view.setBackgroundColor(0x336699);
        // The 4 by 16 view and the 8 by 8 image overlap in 4 by 8 pixels: (3, 7) is the last one
        // filled and (4, 0) the first left alone.
        wk::Image image(8, 8, false, 0xFF000000u);
        view.renderer().queueSnapshot(image);
        view.draw();
        EXPECT_EQ(image.getPixel32(3, 7), 0xFF336699u);
        EXPECT_EQ(image.getPixel32(4, 0), 0xFF000000u);
        EXPECT_EQ(view.colourTexture(), 0u);
        wk::DrawList list;
        view.emit(list, wk::Matrix2D::identity(), 1.0);
        EXPECT_TRUE(list.empty());
    }
    GlTestContext::instance().makeCurrent();
}

}  // namespace
