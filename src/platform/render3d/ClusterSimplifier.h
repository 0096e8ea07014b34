#pragma once

#include <memory>

namespace wk {

class SubGeometry;

// Coarser copies of a dense sub-geometry, for drawing it where it covers few pixels: the
// vertices in each cell of a grid merge into one at their mean, and triangles that lose a corner
// to the merge go. Vertices merge only when their normals and texture coordinates are close too,
// so creases and texture seams survive, and, on a skinned part, only when they have the same joints
// and weights, so the merged vertex follows every pose as they do.
class ClusterSimplifier {
public:
    // Parts with fewer triangles gain too little to be worth a coarser copy.
    static constexpr std::size_t kMinTriangles = 512;

    // The part merged on a grid of cellSize (model units); null when the part has too few
    // triangles or the merge removes less than a quarter of them.
    // error, when given, receives how far the part's vertices lie from the tangent planes of the
    // vertices they merged into: how much the surface moves, most of all at its outline.
    static std::unique_ptr<SubGeometry> simplify(const SubGeometry& part, float cellSize, float* error = nullptr);
};

}  // namespace wk
