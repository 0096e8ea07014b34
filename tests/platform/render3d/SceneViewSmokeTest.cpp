/*
 * Runs a whole SceneView over a small scene with a textured plane and a skinned human, and checks
 * the result pixel by pixel. Most tests follow one path: change the view or the content, take a
 * snapshot, project a known scene point to a pixel and test its colour there. The other tests
 * cover suspended drawing, the single snapshot slot and picking, which goes the opposite way from
 * pixel to owner. Colour limits are loose because lighting and filtering may shift a channel a
 * little.
 */
#include "GlTestContext.h"
#include "SmokeScene.h"

#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/render3d/SceneView.h"
#include "platform/scene/Camera.h"
#include "platform/scene/PickResult.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

class SceneViewSmoke : public ::testing::Test {
protected:
    // The fatal assertion ends the setup early when there is no context, and the test body is then
    // skipped.
    void SetUp() override {
        ASSERT_TRUE(GlTestContext::instance().ok()) << GlTestContext::instance().error();
        view.setViewSize(160, 120);
        view.setAntiAlias(4);
        view.setBackgroundColor(0x000040);
        view.camera().setPosition({0, 0, -400});
        content = std::make_unique<SmokeScene>(view.scene());
    }

    // Drops the fraction, giving the pixel that contains the projected point in view coordinates,
    // not stage coordinates.
    glm::ivec2 pixelOf(const glm::dvec3& p) {
        const glm::dvec3 s = view.camera().projectToStage(p, {0, 0, view.viewWidth(), view.viewHeight()});
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    // The request has to be queued before the draw that fulfils it. If that draw is suspended, the
    // returned image still holds its magenta fill and the request stays open.
    std::unique_ptr<wk::Image> snapshot() {
        auto image = std::make_unique<wk::Image>(160, 120, false, 0xFFFF00FFu);
        view.renderer().queueSnapshot(*image);
        view.draw();
        return image;
    }

    // Declared before the content, so the content built on this view's scene is destroyed first.
    wk::SceneView view;
    std::unique_ptr<SmokeScene> content;
    const glm::dvec3 feet{SmokeScene::kHumanX, SmokeScene::kHumanY, 0};
};

// A suspended view renders nothing (a queued snapshot waits) and keeps its picture; resumed, it
// draws the scene as it now is.
TEST_F(SceneViewSmoke, SuspendedDrawsRenderNothingUntilResumed) {
    EXPECT_EQ(snapshot()->getPixel32(2, 2), 0xFF000040u);
    view.setDrawSuspended(true);
    view.setBackgroundColor(0x400000);
    // Kept in a variable because the renderer still has the request for this image; it must stay
    // alive until the next snapshot() takes over the slot.
    const auto waiting = snapshot();
    EXPECT_EQ(waiting->getPixel32(2, 2), 0xFFFF00FFu);
    view.setDrawSuspended(false);
    EXPECT_EQ(snapshot()->getPixel32(2, 2), 0xFF400000u);
}

TEST_F(SceneViewSmoke, RendersTexturedAndSkinnedMeshesWithLight) {
    const auto image = snapshot();
    // Setting this variable to a path writes the picture there as a PNG, for looking at a failure
    // by eye.
    if (const char* out = std::getenv("WK_RENDER3D_DUMP")) {
        const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(*image);
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // The plane and the human are one opaque draw each, and only the human is skinned.
    EXPECT_EQ(view.renderer().lastStats().opaque, 2);
    EXPECT_EQ(view.renderer().lastStats().skinned, 1);

    EXPECT_EQ(image->getPixel32(2, 2), 0xFF000040u) << "background where nothing is";

    // Plane: texture x (ambient + diffuse) = the full colour. Upright planes have uv (0, 0) at
    // the top-left, so the top-left quarter is red and the top-right green.
    const glm::ivec2 tl = pixelOf({-80 - 25, 25, 0});
    const glm::ivec2 tr = pixelOf({-80 + 25, 25, 0});
    const std::uint32_t a = image->getPixel32(tl.x, tl.y);
    const std::uint32_t b = image->getPixel32(tr.x, tr.y);
    EXPECT_GT(red(a), 200) << std::hex << a;
    EXPECT_LT(green(a), 60) << std::hex << a;
    EXPECT_GT(green(b), 200) << std::hex << b;
    EXPECT_LT(red(b), 60) << std::hex << b;

    // Human: chest, a foot and the left hand are drawn white and lit; beside the hips is empty.
    for (const glm::dvec3& p : {feet + glm::dvec3(0, 115, -7), feet + glm::dvec3(-9, 12, -7),
                                feet + glm::dvec3(-60, 144, -7)}) {
        // The points have z = -7, on the side of the body that faces the camera at z = -400.
        const glm::ivec2 px = pixelOf(p);
        const std::uint32_t c = image->getPixel32(px.x, px.y);
        EXPECT_GT(red(c), 200) << "at " << px.x << "," << px.y << " " << std::hex << c;
        EXPECT_GT(blue(c), 200) << std::hex << c;
    }
    // Below the outstretched arm and well outside the leg, so a mesh with wrongly bound vertices
    // would probably show here.
    const glm::ivec2 gap = pixelOf(feet + glm::dvec3(-40, 60, 0));
    EXPECT_EQ(image->getPixel32(gap.x, gap.y), 0xFF000040u);
}

// Lifting the hip by 60 must carry the foot along: the point at height 12 becomes background and
// the one at 72 is drawn.
TEST_F(SceneViewSmoke, PoseMovesTheSkinnedMesh) {
    content->liftHip(60);
    const auto image = snapshot();
    const glm::ivec2 foot = pixelOf(feet + glm::dvec3(-9, 12, -7));
    EXPECT_EQ(image->getPixel32(foot.x, foot.y), 0xFF000040u);
    const glm::ivec2 lifted = pixelOf(feet + glm::dvec3(-9, 72, -7));
    EXPECT_GT(red(image->getPixel32(lifted.x, lifted.y)), 200);
}

TEST_F(SceneViewSmoke, SnapshotIsTopLeftAndClipped) {
    // Wider than the view and shorter: columns past the view keep their fill.
    wk::Image image(200, 60, false, 0xFF123456u);
    // View and image overlap in 160 by 60 pixels, so (159, 59) is the last pixel written and
    // column 160 the first one kept.
    view.renderer().queueSnapshot(image);
    EXPECT_TRUE(view.renderer().snapshotPending());
    view.draw();
    EXPECT_FALSE(view.renderer().snapshotPending());
    EXPECT_EQ(image.getPixel32(0, 0), 0xFF000040u);
    EXPECT_EQ(image.getPixel32(159, 59), 0xFF000040u);
    EXPECT_EQ(image.getPixel32(160, 0), 0xFF123456u);
    const glm::ivec2 tl = pixelOf({-80 - 25, 25, 0});
    // The image has only 60 rows; a sample below them would not test the snapshot at all.
    ASSERT_LT(tl.y, 60);
    EXPECT_GT(red(image.getPixel32(tl.x, tl.y)), 200);

    // One slot: a second request replaces the first.
    wk::Image first(4, 4, false, 0xFF111111u);
    wk::Image second(4, 4, false, 0xFF222222u);
    view.renderer().queueSnapshot(first);
    view.renderer().queueSnapshot(second);
    view.draw();
    // The replaced request is dropped, not postponed: its image keeps the fill even after the
    // draw.
    EXPECT_EQ(first.getPixel32(0, 0), 0xFF111111u);
    EXPECT_EQ(second.getPixel32(0, 0), 0xFF000040u);
}

TEST_F(SceneViewSmoke, PickingThroughTheViewFindsTheOwner) {
    view.draw();
    // A null owner stands for a point where the pick must miss.
    struct Case {
        glm::dvec3 point;
        const wk::SceneOwner* owner;
    };
    const Case cases[] = {
        {{-80, 0, 0}, content->planeOwner()},
        {feet + glm::dvec3(0, 115, 0), content->humanOwner()},
        {{0, 150, 0}, nullptr},
    };
    for (const Case& c : cases) {
        const glm::ivec2 px = pixelOf(c.point);
        wk::PickResult result;
        // pixelOf() cut off the fraction, so half a pixel is added to aim at the pixel's centre.
        const bool hit = view.pickAt(px.x + 0.5, px.y + 0.5, result);
        EXPECT_EQ(hit, c.owner != nullptr) << px.x << "," << px.y;
        EXPECT_EQ(result.owner, c.owner);
    }
    // From a stage point, with the view moved on the stage.
    view.setPosition(30, 20);
    const glm::ivec2 px = pixelOf({-80, 0, 0});
    wk::PickResult result;
    // Stage coordinates are the view's own plus its position: 30 and 20, and again half a pixel.
    EXPECT_TRUE(view.pickAtStage(px.x + 30.5, px.y + 20.5, result));
    EXPECT_EQ(result.owner, content->planeOwner());
}

TEST_F(SceneViewSmoke, BitmapTextureUploadsAgainWhenItsPixelsChange) {
    // The first draw uploads the unchanged bitmap. Without it the later draw would upload for the
    // first time and prove nothing about noticing changes.
    snapshot();
    // Paints the quarter that was red blue, which the sample at the plane's top left then has to
    // show.
    content->checker().fillRect({0, 0, 2, 2}, 0xFF0000FFu);
    const auto image = snapshot();
    const glm::ivec2 tl = pixelOf({-80 - 25, 25, 0});
    const std::uint32_t c = image->getPixel32(tl.x, tl.y);
    EXPECT_GT(blue(c), 200) << std::hex << c;
    EXPECT_LT(red(c), 60) << std::hex << c;
}

}  // namespace
