#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Conversions of scene positions to the partition's 32-bit integers. Build lines can carry
// 1e300 or NaN: values beyond the range saturate at its ends, and callers keep NaN out.
class GamePartitionMath {
public:
    // Truncates toward zero, saturating; NaN gives 0 (callers test for NaN first).
    static std::int32_t toInt32(double v) {
        if (std::isnan(v)) return 0;
        constexpr double lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
        constexpr double hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
        return static_cast<std::int32_t>(std::clamp(std::trunc(v), lo, hi));
    }
    // (min + max) truncated to an integer, then halved toward minus infinity.
    static std::int32_t centre(double min, double max) { return toInt32(min + max) >> 1; }
};
