/*
 * Builds an edit-state icon as vector art and rasterises it into a bitmap that the caller owns.
 * makeEditStateIcon lays down a dark disc, lets one draw helper add its symbol to the same
 * graphics object, then renders the whole into a transparent image. Later shapes cover earlier
 * ones, so the order of calls is the stacking order. Coordinates are pixels, since the final
 * render uses an identity matrix.
 */
#include "obj/system/EditStateIcons.h"

#include "platform/display/Matrix2D.h"
#include "platform/display/Shape2D.h"
#include "platform/image/Image.h"
#include "platform/render2d/CpuRasterizer.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kSize = 64;
constexpr double kCentre = kSize / 2.0;
constexpr std::uint32_t kInk = 0xFFFFFF;

void triangle(wk::Graphics2D& g, double x0, double y0, double x1, double y1, double x2, double y2) {
    g.beginFill(kInk, 1.0);
    g.moveTo(x0, y0);
    g.lineTo(x1, y1);
    g.lineTo(x2, y2);
    g.lineTo(x0, y0);
    g.endFill();
}

// The bars run from 14 to 50, while the arrowheads have their bases at 17 or 47, so head and bar
// overlap by 3 pixels and leave no gap.
void drawMove(wk::Graphics2D& g) {
    g.beginFill(kInk, 1.0);
    g.drawRect(kCentre - 3, 14, 6, kSize - 28);
    g.drawRect(14, kCentre - 3, kSize - 28, 6);
    g.endFill();
    triangle(g, kCentre, 6, kCentre - 9, 17, kCentre + 9, 17);
    triangle(g, kCentre, kSize - 6, kCentre - 9, kSize - 17, kCentre + 9, kSize - 17);
    triangle(g, 6, kCentre, 17, kCentre - 9, 17, kCentre + 9);
    triangle(g, kSize - 6, kCentre, kSize - 17, kCentre - 9, kSize - 17, kCentre + 9);
}

void drawRotate(wk::Graphics2D& g) {
    const double r = 19;
    g.lineStyle(6, kInk, 1.0);
    // The arc covers 63 to 360 degrees in 24 chords of about 12.4 degrees. The 63 degrees left
    // open make room for the arrowhead where the arc ends, at (51, 32).
    const double start = 0.35 * std::numbers::pi;
    const double end = 2.0 * std::numbers::pi;
    g.moveTo(kCentre + r * std::cos(start), kCentre + r * std::sin(start));
    for (int i = 1; i <= 24; ++i) {
        const double a = start + (end - start) * i / 24.0;
        g.lineTo(kCentre + r * std::cos(a), kCentre + r * std::sin(a));
    }
    // Without this the arrowhead would also get the 6-pixel stroke round its edge.
    g.lineStyleNone();
    // The arrowhead at the arc's end points along the turn.
    triangle(g, kCentre + r - 10, kCentre - 1, kCentre + r + 10, kCentre - 1, kCentre + r, kCentre + 11);
}

void drawScale(wk::Graphics2D& g) {
    g.lineStyle(3, kInk, 1.0);
    g.drawRect(10, 10, 44, 44);
    g.lineStyleNone();
    g.beginFill(kInk, 1.0);
    g.drawRect(12, 36, 16, 16);
    g.endFill();
    g.lineStyle(4, kInk, 1.0);
    // The shaft starts at the small square's top right corner, crosses the middle of the
    // arrowhead's base at (41, 23) and stops short of the tip at (50, 14).
    g.moveTo(28, 36);
    g.lineTo(46, 18);
    g.lineStyleNone();
    triangle(g, 50, 14, 36, 18, 46, 28);
}

void drawColour(wk::Graphics2D& g) {
    g.beginFill(0xE8D0A0, 1.0);
    g.drawEllipse(8, 12, 48, 40);
    g.endFill();
    const struct {
        double x, y;
        std::uint32_t rgb;
    } dots[] = {{22, 24, 0xE03030}, {34, 20, 0xF0C020}, {44, 28, 0x30A040}, {40, 40, 0x3060E0}};
    for (const auto& d : dots) {
        g.beginFill(d.rgb, 1.0);
        g.drawCircle(d.x, d.y, 5);
        g.endFill();
    }
    g.beginFill(0x604020, 1.0);
    g.drawCircle(22, 40, 5);  // the thumb hole
    g.endFill();
}

}  // namespace

std::unique_ptr<wk::Image> makeEditStateIcon(EditStateIcon icon) {
    wk::Shape2D art;
    wk::Graphics2D& g = art.graphics();
    // A dark disc behind the symbol keeps it readable over any scene.
    g.beginFill(0x000000, 0.55);
    g.drawCircle(kCentre, kCentre, kCentre - 1);
    g.endFill();
    // A value outside the enum draws no symbol and yields the bare disc.
    switch (icon) {
        case EditStateIcon::Move: drawMove(g); break;
        case EditStateIcon::Rotate: drawRotate(g); break;
        case EditStateIcon::Scale: drawScale(g); break;
        case EditStateIcon::Colour: drawColour(g); break;
    }
    auto image = std::make_unique<wk::Image>(kSize, kSize, true, 0x00000000u);
    wk::drawNodeInto(*image, art, wk::Matrix2D::identity(), true);
    return image;
}
