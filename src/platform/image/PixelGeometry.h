#pragma once

#include <algorithm>
#include <cstdint>

namespace wk {

// Whole-pixel point and rectangle of image operations.
struct PixelPoint {
    int x = 0;
    int y = 0;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    // Empty (all zero) when the two do not overlap.
    PixelRect intersected(const PixelRect& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool operator==(const PixelRect&) const = default;
};

// 2D affine matrix with the display list's convention: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct ImageMatrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static ImageMatrix scaleOffset(double sx, double sy, double ox, double oy) { return {sx, 0, 0, sy, ox, oy}; }
};

// Per-channel multiply then add, on straight colour: clamp(round(c * mult + offset)).
struct ColourTransform {
    double redMultiplier = 1.0, greenMultiplier = 1.0, blueMultiplier = 1.0, alphaMultiplier = 1.0;
    double redOffset = 0.0, greenOffset = 0.0, blueOffset = 0.0, alphaOffset = 0.0;

    bool isIdentity() const {
        return redMultiplier == 1.0 && greenMultiplier == 1.0 && blueMultiplier == 1.0 && alphaMultiplier == 1.0 &&
               redOffset == 0.0 && greenOffset == 0.0 && blueOffset == 0.0 && alphaOffset == 0.0;
    }
};

enum class ImageBlend {
    Normal,
    Subtract,  // saturating: destination minus source, per colour channel, never below 0
};

// Channel bits as the game names them (red 1, green 2, blue 4, alpha 8).
enum class Channel : std::uint32_t { Red = 1, Green = 2, Blue = 4, Alpha = 8 };

enum class ThresholdOp { Greater, Less, GreaterEqual, LessEqual, Equal, NotEqual };

}  // namespace wk
