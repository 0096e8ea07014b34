/*
 * Draws one gallery board through the real renderer and reads the pixel in the middle of the view.
 * The picture is put in the store first, the gallery is born, and the board is moved alone under a
 * downward camera. One shot is taken before the decode queue runs and one after it, so the order
 * of shoot and runDecodes is the test itself.
 */
#include "tests/gameobject/CatalogueWorld.h"
#include "tests/platform/render3d/GlTestContext.h"

#include "gameobject/Gallery.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/render3d/Renderer3D.h"
#include "platform/scene/Camera.h"

#include <gtest/gtest.h>

namespace {

int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Compares red, green and blue and leaves alpha out. The 24 levels of slack cover the loss from
// JPEG and drawing.
void expectNear(std::uint32_t got, std::uint32_t want, const char* where) {
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(channel(got, shift), channel(want, shift), 24) << where << std::hex << " got " << got;
}

}  // namespace

// A board seen from above: white in the first frame, the story's canvas once it is decoded.
TEST(GalleryRender, ABoardShowsWhiteThenItsCanvas) {
    WK_REQUIRE_GL();
    catalogue::CatalogueWorld w;
    Gallery probe("probe", &w.level());
    w.store().putBytes("default", probe.boardPicturePath(0),
                       wk::ImageCodec::encodeJpeg(wk::Image(64, 36, false, 0xFFCC2020u), 95));
    Gallery* gallery = w.add<Gallery>("Gallery");
    wk::Mesh* board = gallery->drawingboardMesh_v[0];
    // Out of the room, high above it, facing up at a camera looking straight down.
    w.level().scene().attach(*board);
    board->setPosition({0, 5000, 0});

    GameLevel& level = w.level();
    level.camera().setPosition({0, 5030, 0});
    level.camera().setRotation({90, 0, 0});
    level.setBackgroundColor(0x000000);
    auto shoot = [&] {
        wk::Image shot(static_cast<int>(level.viewWidth()), static_cast<int>(level.viewHeight()), false, 0xFF000000u);
        // The snapshot is queued first, as it is the following draw that fills the image.
        level.renderer().queueSnapshot(shot);
        level.draw();
        return shot.getPixel(shot.width() / 2, shot.height() / 2);
    };
    expectNear(shoot(), 0xFFFFFF, "before decoding");
    w.store().runDecodes();
    expectNear(shoot(), 0xCC2020, "decoded");
}
