#pragma once

#include <cstdint>
#include <vector>

namespace wk {

// The next smaller mip level of 0xAARRGGBB pixels, as a GPU's linear-filtered half-size blit
// makes it: each side halves (rounded down, at least 1) and every pixel samples the level above
// bilinearly at its centre, clamped to the edge, so even sides average 2 x 2 blocks. Made on the
// CPU because a software GL driver draws each level as a separate pass it then waits for.
class MipChain {
public:
    // Writes the level below (width x height) into out, resized to fit; returns its sides.
    static void halve(const std::uint32_t* pixels, int width, int height, std::vector<std::uint32_t>& out,
                      int& outWidth, int& outHeight);
    // Levels below a level of these sides down to 1 x 1.
    static int levelsBelow(int width, int height);
};

}  // namespace wk
