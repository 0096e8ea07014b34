/*
 * Checks the six boards of a gallery with good, absent, empty, broken and unreadable pictures. The
 * files are placed in the store before the gallery is born; each board then starts as a white 1024
 * by 1024 canvas, and runDecodes later paints the pictures that can be decoded. The others have to
 * stay white without disturbing their neighbours.
 */
#include "tests/gameobject/CatalogueWorld.h"

#include "gameobject/Gallery.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Texture.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// Left half red, right half blue, so stretching shows in the board's corners.
std::vector<std::uint8_t> picture(int w, int h, bool jpeg) {
    wk::Image img(w, h, false, 0xFFFF0000u);
    // The width w - w / 2 lets the blue half reach the right edge for odd widths too.
    img.fillRect(wk::PixelRect{w / 2, 0, w - w / 2, h}, 0xFF0000FFu);
    return jpeg ? wk::ImageCodec::encodeJpeg(img, 95) : wk::ImageCodec::encodePng(img);
}

// Alpha is not compared; each colour channel may be off by 24, which leaves room for JPEG loss and
// smoothing.
bool near(std::uint32_t got, std::uint32_t want) {
    for (int s = 0; s < 24; s += 8) {
        const int a = (got >> s) & 0xFF, b = (want >> s) & 0xFF;
        if (std::abs(a - b) > 24) return false;
    }
    return true;
}

}  // namespace

TEST(GalleryTest, BoardsShowWhiteThenTheirDecodedPictureStretched) {
    CatalogueWorld w;
    // The board files are found by the game's name, so ask a throwaway gallery for them.
    Gallery probe("probe", &w.level());
    auto& s = w.store();
    s.putBytes("default", probe.boardPicturePath(0), picture(64, 32, true));
    // board 1: no file at all
    s.putBytes("default", probe.boardPicturePath(2), {});
    // Eight bytes that are no picture: reading them succeeds and the decoding has to fail.
    s.putBytes("default", probe.boardPicturePath(3), {1, 2, 3, 4, 5, 6, 7, 8});
    s.unreadable.insert(probe.boardPicturePath(4));
    // Tall and narrow, and a PNG where board 0 has a JPEG, so the two sides stretch by very
    // different factors: 102.4 across and about 3.4 down.
    s.putBytes("default", probe.boardPicturePath(5), picture(10, 300, false));

    Gallery* gallery = w.add<Gallery>("Gallery");
    EXPECT_EQ(probe.boardPicturePath(4), w.game.uniqueName() + "_4_c.jpg");
    EXPECT_NE(w.message().find(probe.boardPicturePath(4)), std::string::npos);
    ASSERT_NE(gallery->galleryMesh(), nullptr);
    ASSERT_EQ(gallery->getDrawingboardMesh_v().size(), 6u);
    EXPECT_EQ(wk::PathSurface::surfacesOf(*gallery->galleryMesh()).size(), 1u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        wk::Mesh* board = gallery->drawingboardMesh_v[i];
        EXPECT_EQ(board->parent(), gallery->galleryMesh());
        EXPECT_EQ(board->material(), static_cast<wk::Material*>(w.level().gameMaterialManager()->getMat_Common_DifBmd()));
        EXPECT_EQ(textureOf(*board, 0), gallery->boardTexture(i));
        const wk::Image* img = gallery->boardTexture(i)->image();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width(), 1024);
        EXPECT_EQ(img->height(), 1024);
        // Holds for all six boards, the good ones included, because no decode has run yet.
        EXPECT_EQ(img->getPixel32(5, 5), 0xFFFFFFFFu);
    }

    s.runDecodes();
    auto pixel = [&](int board, int x, int y) { return gallery->boardTexture(board)->image()->getPixel32(x, y); };
    for (int b : {0, 5}) {
        SCOPED_TRACE(b);
        // The four points lie near the canvas corners. A 64 by 32 picture copied without
        // stretching would never reach x or y 1013.
        EXPECT_TRUE(near(pixel(b, 10, 10), 0xFFFF0000u));
        EXPECT_TRUE(near(pixel(b, 10, 1013), 0xFFFF0000u));
        EXPECT_TRUE(near(pixel(b, 1013, 10), 0xFF0000FFu));
        EXPECT_TRUE(near(pixel(b, 1013, 1013), 0xFF0000FFu));
    }
    for (int b : {1, 2, 3, 4}) EXPECT_EQ(pixel(b, 512, 512), 0xFFFFFFFFu) << b;
}
