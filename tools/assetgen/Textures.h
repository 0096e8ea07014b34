#pragma once

#include "Image.h"
#include "OutputFile.h"

namespace wk::assetgen {

// Every texture (".png" for the engine's texture names) and the five terrain images.
class Textures {
public:
    static void build(OutputFiles& out);

    // Shared heights of the island, in world units, for the height map and its blend map.
    static float islandHeight(float x, float z);
};

}  // namespace wk::assetgen
