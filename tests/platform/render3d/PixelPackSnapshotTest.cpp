#include "GlTestContext.h"
#include "SmokeScene.h"

#include "platform/image/Image.h"
#include "platform/render3d/SceneView.h"
#include "platform/scene/Camera.h"

#include <gtest/gtest.h>

namespace {

// The pack-buffer copy of a drawing, read a frame later, is the synchronous snapshot of it.
TEST(PixelPackSnapshot, ReadsTheSameImageAsTheSynchronousCopyOneDrawingLater) {
    WK_REQUIRE_GL();
    for (const int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        wk::SceneView view;
        view.setViewSize(160, 120);
        view.setAntiAlias(samples);
        view.setBackgroundColor(0x000040);
        view.camera().setPosition({0, 0, -400});
        SmokeScene content(view.scene());

        wk::Image sync(160, 120, false, 0xFFFF00FFu);
        view.renderer().queueSnapshot(sync);
        view.renderer().queuePackedSnapshot();
        view.draw();
        EXPECT_FALSE(view.renderer().packedSnapshotQueued());
        ASSERT_TRUE(view.renderer().packedSnapshot().pending());
        view.draw();  // the next drawing does not disturb the copy
        // A bitmap larger than the view keeps its outer pixels.
        wk::Image packed(170, 120, false, 0xFFFF00FFu);
        ASSERT_TRUE(view.renderer().packedSnapshot().read(packed));
        EXPECT_FALSE(view.renderer().packedSnapshot().pending());
        int differ = 0;
        int drawn = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                differ += packed.getPixel32(x, y) != sync.getPixel32(x, y);
                drawn += sync.getPixel(x, y) != 0x000040u;
            }
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 500) << "the scene shows";
        EXPECT_EQ(packed.getPixel(165, 60), 0xFF00FFu);
        EXPECT_FALSE(view.renderer().packedSnapshot().read(packed));

        // A dropped copy is never read.
        view.renderer().queuePackedSnapshot();
        view.draw();
        view.renderer().cancelPackedSnapshot();
        EXPECT_FALSE(view.renderer().packedSnapshot().read(packed));
        view.dispose();
    }
}

}  // namespace
