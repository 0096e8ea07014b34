#pragma once

#include <algorithm>
#include <cstdint>

namespace wk {

// Per-channel c' = clamp(c * multiplier + offset) on the 0..255 scale, alpha included.
// Offsets run from -255 to 255. The default is the identity.
struct ColorTransform {
    double redMultiplier = 1.0;
    double greenMultiplier = 1.0;
    double blueMultiplier = 1.0;
    double alphaMultiplier = 1.0;
    double redOffset = 0.0;
    double greenOffset = 0.0;
    double blueOffset = 0.0;
    double alphaOffset = 0.0;

    bool isIdentity() const {
        return redMultiplier == 1.0 && greenMultiplier == 1.0 && blueMultiplier == 1.0 &&
               alphaMultiplier == 1.0 && redOffset == 0.0 && greenOffset == 0.0 &&
               blueOffset == 0.0 && alphaOffset == 0.0;
    }
    static double apply(double channel, double multiplier, double offset) {
        return std::clamp(channel * multiplier + offset, 0.0, 255.0);
    }
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace wk
