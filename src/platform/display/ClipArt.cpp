/*
 * Draws two looping vector clips in full when they are built, so playing them later only switches
 * between finished drawings. Both builders turn the frame index into a phase and pass it to the
 * shared kite drawing, which sways the tail, while the builder itself bobs the kite's centre.
 * Within a frame the order of calls is the paint order, so backgrounds come first and the kite
 * last.
 */
#include "platform/display/ClipArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/TextBlock.h"

namespace wk {

namespace {

// Phase is index / 8, so it runs from 0 to 0.875 and never reaches 1, which would repeat frame 1's
// pose at the loop.
constexpr int kFrames = 8;

// A diamond kite with its spars, a string to (anchorX, anchorY) and a tail of bows that sways
// with phase (0..1 over the loop).
void drawKite(Graphics2D& g, double cx, double cy, double size, double phase, double anchorX, double anchorY) {
    const double w = size * 0.5;
    const double top = cy - size * 0.55;
    const double bottom = cy + size * 0.85;
    const double sway = std::sin(phase * 2.0 * std::numbers::pi);

    g.lineStyle(std::max(1.0, size / 60.0), 0x404040, 0.8);
    g.moveTo(cx, bottom);
    g.lineTo(anchorX, anchorY);
    g.lineStyleNone();

    // Tail: bows hanging from the bottom corner, swinging side to side.
    for (int i = 1; i <= 4; ++i) {
        const double ty = bottom + i * size * 0.28;
        // Sway grows with i, so the tail swings like a rope: at size 90 and phase 0.25 the first
        // bow moves 10.8 and the fourth 43.2.
        const double tx = cx + sway * size * 0.12 * i;
        g.beginFill(i % 2 ? 0xFF4040 : 0xFFD040, 1.0);
        // The corners are visited crosswise, so the outline crosses itself at (tx, ty) and forms
        // two triangles, a bow.
        g.moveTo(tx - size * 0.09, ty - size * 0.06);
        g.lineTo(tx + size * 0.09, ty + size * 0.06);
        g.lineTo(tx + size * 0.09, ty - size * 0.06);
        g.lineTo(tx - size * 0.09, ty + size * 0.06);
        g.endFill();
    }

    // Four panels in two colours.
    const std::uint32_t colours[4] = {0xE03A3A, 0xF6C02B, 0x2E7FD8, 0x37B35A};
    const double px[4] = {cx, cx + w, cx, cx - w};
    const double py[4] = {top, cy, bottom, cy};
    for (int i = 0; i < 4; ++i) {
        g.beginFill(colours[i], 1.0);
        g.moveTo(cx, cy);
        g.lineTo(px[i], py[i]);
        g.lineTo(px[(i + 1) % 4], py[(i + 1) % 4]);
        g.endFill();
    }
    g.lineStyle(std::max(1.0, size / 50.0), 0x5A3A1A, 1.0);
    g.moveTo(cx, top);
    g.lineTo(cx, bottom);
    g.moveTo(cx - w, cy);
    g.lineTo(cx + w, cy);
    g.lineStyleNone();
}

void drawCloud(Graphics2D& g, double x, double y, double s) {
    g.beginFill(0xFFFFFF, 0.9);
    g.drawCircle(x, y, 22 * s);
    g.drawCircle(x + 26 * s, y - 10 * s, 28 * s);
    g.drawCircle(x + 56 * s, y, 22 * s);
    g.drawRoundRect(x - 10 * s, y - 4 * s, 80 * s, 26 * s, 26 * s, 26 * s);
    g.endFill();
}

// The top of an ellipse between x0 and x1, closed along the bottom edge, so the hill stays
// inside the cover's frame.
void drawHill(Graphics2D& g, double cx, double cy, double rx, double ry, double x0, double x1, double bottom,
              std::uint32_t rgb) {
    g.beginFill(rgb, 1.0);
    g.moveTo(x0, bottom);
    constexpr int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const double x = x0 + (x1 - x0) * i / steps;
        // The clamp keeps the square root's argument from going negative outside the ellipse;
        // there the curve sits at cy, and min holds it to the bottom edge. For the first hill, x =
        // 400 gives t = 1 and y = 510, drawn at 480.
        const double t = std::clamp((x - cx) / rx, -1.0, 1.0);
        g.lineTo(x, std::min(bottom, cy - ry * std::sqrt(1.0 - t * t)));
    }
    g.lineTo(x1, bottom);
    g.endFill();
}

}  // namespace

std::unique_ptr<FrameClip> makeGameInit() {
    constexpr double W = 800.0, H = 480.0;
    auto clip = std::make_unique<FrameClip>();
    clip->setName("GameInit");
    for (int f = 0; f < kFrames; ++f) {
        const double phase = static_cast<double>(f) / kFrames;
        Graphics2D& g = clip->addFrame();
        // Sky in bands, darker at the top.
        const std::uint32_t bands[6] = {0x3C7BD0, 0x4A8ADA, 0x5A9AE2, 0x6DAAEA, 0x84BBF0, 0x9ECCF5};
        for (int i = 0; i < 6; ++i) {
            g.beginFill(bands[i], 1.0);
            // Each band is 80 high plus 1 of overlap, so no gap opens between neighbours.
            g.drawRect(0, H * i / 6.0, W, H / 6.0 + 1.0);
            g.endFill();
        }
        g.beginFill(0xFFF2A0, 1.0);
        g.drawCircle(660, 90, 46);
        g.endFill();
        const double drift = 12.0 * phase;
        drawCloud(g, 90 + drift, 120, 1.0);
        drawCloud(g, 470 - drift, 200, 0.8);
        // Green hills along the bottom.
        drawHill(g, 140, 510, 260, 110, 0, 400, H, 0x4C9A3C);
        drawHill(g, 620, 510, 320, 120, 300, W, H, 0x5DB04A);
        const double bob = 10.0 * std::sin(phase * 2.0 * std::numbers::pi);
        drawKite(g, 560 + bob * 0.5, 230 + bob, 90, phase, 250, 470);
    }
    auto title = std::make_unique<TextBlock>();
    TextFormat fmt;
    fmt.size = 64.0;
    fmt.bold = true;
    fmt.colour = 0xFFFFFF;
    title->setDefaultTextFormat(fmt);
    title->setAutoSize(AutoSize::Left);
    title->setMouseEnabled(false);
    title->setText("Wanderkite");
    // Centring reads the width, so the format, auto-size and text must be set first.
    title->setPosition((W - title->width()) * 0.5, 40.0);
    clip->addChild(*title);
    // addChild is given only a reference; adopt keeps the title alive, and moving the pointer does
    // not move the node.
    clip->adopt(std::move(title));
    return clip;
}

std::unique_ptr<FrameClip> makeGameLogo() {
    constexpr double S = 160.0;
    auto clip = std::make_unique<FrameClip>();
    clip->setName("GameLogo");
    for (int f = 0; f < kFrames; ++f) {
        const double phase = static_cast<double>(f) / kFrames;
        Graphics2D& g = clip->addFrame();
        g.beginFill(0x2B5FA8, 1.0);
        g.drawCircle(S / 2, S / 2, S / 2);
        g.endFill();
        g.beginFill(0x6DAAEA, 1.0);
        // A smaller disc over the first leaves a rim 6 wide.
        g.drawCircle(S / 2, S / 2, S / 2 - 6);
        g.endFill();
        const double bob = 5.0 * std::sin(phase * 2.0 * std::numbers::pi);
        drawKite(g, S / 2 + bob * 0.4, S * 0.36 + bob, 44, phase, S * 0.3, S * 0.95);
    }
    return clip;
}

}  // namespace wk
