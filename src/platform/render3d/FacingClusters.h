#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace wk {

// A part's triangles grouped by the way they face, so a draw can leave out the groups that face
// wholly away from the eye; or, for a large flat part (a ground, facing up all over), by place,
// in tiles, so a draw can leave out the tiles outside the view. GL would cull or clip those
// triangles too, but only after the driver has shaded their vertices and set them up, which on a
// software rasterizer is most of a frame.
class FacingClusters {
public:
    // Parts with fewer triangles gain less than the extra draw ranges cost.
    static constexpr std::size_t kMinTriangles = 256;
    // About this many triangles to a tile; parts with fewer than four tiles' worth are not tiled.
    static constexpr std::size_t kTileTriangles = 512;
    static constexpr std::size_t kMinTiledTriangles = 4 * kTileTriangles;

    struct Cluster {
        std::uint32_t first = 0;  // offset into the index buffer, in indices
        std::uint32_t count = 0;  // indices
        glm::vec3 axis{0.0f};     // mean facing (unit)
        float cosSpread = -1.0f;  // of the widest angle between a triangle's facing and axis; <= 0: never culled
        float sinSpread = 1.0f;
        glm::vec3 centre{0.0f};  // a sphere around the cluster's vertices
        float radius = 0.0f;
        glm::vec3 lo{0.0f};  // and their box
        glm::vec3 hi{0.0f};
    };

    // Memory kept between builds, so re-uploads allocate nothing.
    struct Scratch {
        std::vector<std::uint32_t> bin;
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> sorted;
        std::vector<glm::vec3> facing;
        std::vector<glm::vec3> sortedFacing;
        std::vector<std::uint32_t> cache;
        std::vector<std::uint32_t> next;
        std::vector<std::uint32_t> sortedBy;  // the facing order, kept while tiles are tried
    };

    // Reorders indices (whole triangles, all below positions.size()) into clusters. A front face
    // winds clockwise seen from outside: its facing is cross(b - a, c - a). A large part much
    // thinner one way than the others is tiled across the other two: each tile keeps its triangles in the part's own order
    // (and so their vertex reuse), tiles in rows. Leaves the indices and an empty cluster list
    // when the part is small, or when the new order would cost the driver's vertex cache more
    // than the culling can save.
    void build(const std::vector<glm::vec3>& positions, std::vector<std::uint32_t>& indices, Scratch& scratch);
    void clear() { clusters_.clear(); }
    bool empty() const { return clusters_.empty(); }
    // Whether the clusters are tiles by place (and worth testing against the view).
    bool tiled() const { return tiled_; }
    const std::vector<Cluster>& clusters() const { return clusters_; }

    // Whether every triangle of c faces away from eye (model space), with a margin for rounding.
    static bool facesAway(const Cluster& c, const glm::vec3& eye);

    // Whether c's box lies wholly outside one side of the view volume of clip (model to clip
    // space, depth from zero to one), with a margin for rounding: GL would clip all of it away.
    static bool outsideView(const Cluster& c, const glm::mat4& clip);

    // Appends the index ranges (offset in indices, count) of the clusters that may face eye
    // (when given) and may show in the view of clip (when given), adjacent ones merged.
    // Returns the number of indices appended.
    std::size_t visibleRanges(const glm::vec3* eye, const glm::mat4* clip, std::vector<std::uint32_t>& firsts,
                              std::vector<std::uint32_t>& counts) const;
    std::size_t visibleRanges(const glm::vec3& eye, std::vector<std::uint32_t>& firsts,
                              std::vector<std::uint32_t>& counts) const {
        return visibleRanges(&eye, nullptr, firsts, counts);
    }

private:
    // Sorts the triangles into s.sorted by s.bin (bins below bins) and makes a cluster per
    // nonempty bin; facings with a zero length take no part in a cluster's spread.
    void group(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices, std::uint32_t bins,
               bool lastBinFlat, Scratch& s);
    // Bins the triangles by the tile their centre falls in; false when the part is too small.
    bool binByTile(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices, Scratch& s);

    std::vector<Cluster> clusters_;
    bool tiled_ = false;
};

}  // namespace wk
