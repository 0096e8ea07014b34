/*
 * Paints each marker icon in code and appends it, PNG-encoded, to the caller's list. A painter
 * starts from badge(), then lays its symbol on top, so later strokes cover earlier ones. Painters
 * of paired points take 'L' or 'R' and finish with side(), which keeps the letter uppermost.
 */
#include "MarkerIcons.h"

#include "Image.h"

#include <string>

namespace wk::assetgen {

namespace {

// The painters' coordinates are literals for a 64-pixel square, so changing this value alone does
// not rescale the drawings.
constexpr int kSide = 64;
const Rgba kInk = rgb(0x202020);
const Rgba kWhite = rgb(0xFFFFFF);

// A round badge with a dark rim, so a marker shows on light and dark textures alike.
Image badge(Rgba fill) {
    // Alpha must be given as 0 here, because the default Rgba is opaque and would fill the
    // corners.
    Image img(kSide, kSide, Rgba{0, 0, 0, 0});
    img.disc(32, 32, 30, kInk);
    img.disc(32, 32, 27, fill);
    return img;
}

void side(Image& img, char lr) { img.text(lr == 'L' ? 6 : 48, 4, std::string(1, lr), 2, kInk); }

Image eye(char lr) {
    Image img = badge(rgb(0xF0F0F0));
    img.disc(32, 34, 14, kWhite);
    img.ring(32, 34, 14, 2, kInk);
    img.disc(32, 34, 6, rgb(0x3060C0));
    img.disc(32, 34, 3, kInk);
    side(img, lr);
    return img;
}

Image cheek(char lr) {
    Image img = badge(rgb(0xF4C8B8));
    img.disc(32, 36, 12, rgb(0xF07080));
    side(img, lr);
    return img;
}

Image dimple(char lr) {
    Image img = badge(rgb(0xF4C8B8));
    img.ring(32, 36, 7, 3, rgb(0x904040));
    side(img, lr);
    return img;
}

Image jaw(char lr) {
    Image img = badge(rgb(0xE8D0B0));
    // Mirrors the stroke about x = 32: 'L' runs through x = 16, 20, 38 and 'R' through 48, 44, 26.
    const float dir = lr == 'L' ? -1.0f : 1.0f;
    img.line(32 + dir * 16, 20, 32 + dir * 12, 44, 4, kInk);
    img.line(32 + dir * 12, 44, 32 - dir * 6, 50, 4, kInk);
    side(img, lr);
    return img;
}

Image nose() {
    Image img = badge(rgb(0xE8D0B0));
    img.line(34, 14, 26, 42, 4, kInk);
    img.line(26, 42, 38, 44, 4, kInk);
    return img;
}

Image mouth() {
    Image img = badge(rgb(0xF0E0D0));
    img.line(16, 30, 32, 40, 5, rgb(0xC03040));
    img.line(32, 40, 48, 30, 5, rgb(0xC03040));
    return img;
}

Image chin() {
    Image img = badge(rgb(0xE8D0B0));
    img.line(14, 26, 24, 44, 4, kInk);
    img.line(24, 44, 40, 44, 4, kInk);
    img.line(40, 44, 50, 26, 4, kInk);
    return img;
}

Image hand() {
    Image img = badge(rgb(0xFFE0A0));
    img.rect(20, 30, 44, 50, rgb(0xD09060));
    // The outer fingers start 6 pixels lower, at y = 20 instead of 14. All end at 32, overlapping
    // the palm's top edge at 30 so no gap shows.
    for (int f = 0; f < 4; ++f) img.rect(20 + f * 6, 14 + (f == 0 || f == 3 ? 6 : 0), 24 + f * 6, 32, rgb(0xD09060));
    img.line(44, 40, 52, 28, 5, rgb(0xD09060));
    return img;
}

}  // namespace

void MarkerIcons::build(OutputFiles& out) {
    const auto add = [&out](const char* name, const Image& img) {
        out.push_back({std::string(name) + ".png", img.encodePng(true)});
    };
    add("t_leye", eye('L'));
    add("t_reye", eye('R'));
    add("t_nose", nose());
    add("t_mouth", mouth());
    add("t_lcheek", cheek('L'));
    add("t_ldimple", dimple('L'));
    add("t_ljaw", jaw('L'));
    add("t_rcheek", cheek('R'));
    add("t_rdimple", dimple('R'));
    add("t_rjaw", jaw('R'));
    add("t_chin", chin());
    add("t_hand", hand());
}

}  // namespace wk::assetgen
