#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace wk {

// A part's triangles grouped by the way they face, so a draw can leave out the groups that face
// wholly away from the eye. GL would cull those triangles too, but only after the driver has
// shaded their vertices and set them up, which on a software rasterizer is most of a frame.
class FacingClusters {
public:
    // Parts with fewer triangles gain less than the extra draw ranges cost.
    static constexpr std::size_t kMinTriangles = 256;

    struct Cluster {
        std::uint32_t first = 0;  // offset into the index buffer, in indices
        std::uint32_t count = 0;  // indices
        glm::vec3 axis{0.0f};     // mean facing (unit)
        float cosSpread = -1.0f;  // of the widest angle between a triangle's facing and axis; <= 0: never culled
        float sinSpread = 1.0f;
        glm::vec3 centre{0.0f};  // a sphere around the cluster's vertices
        float radius = 0.0f;
    };

    // Memory kept between builds, so re-uploads allocate nothing.
    struct Scratch {
        std::vector<std::uint32_t> bin;
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> sorted;
        std::vector<glm::vec3> facing;
        std::vector<glm::vec3> sortedFacing;
        std::vector<std::uint32_t> cache;
    };

    // Reorders indices (whole triangles, all below positions.size()) into clusters. A front face
    // winds clockwise seen from outside: its facing is cross(b - a, c - a). Leaves the indices and
    // an empty cluster list when the part is small, or when the new order would cost the
    // driver's vertex cache more than the culling can save.
    void build(const std::vector<glm::vec3>& positions, std::vector<std::uint32_t>& indices, Scratch& scratch);
    void clear() { clusters_.clear(); }
    bool empty() const { return clusters_.empty(); }
    const std::vector<Cluster>& clusters() const { return clusters_; }

    // Whether every triangle of c faces away from eye (model space), with a margin for rounding.
    static bool facesAway(const Cluster& c, const glm::vec3& eye);

    // Appends the index ranges (offset in indices, count) of the clusters that may face eye,
    // adjacent ones merged. Returns the number of indices appended.
    std::size_t visibleRanges(const glm::vec3& eye, std::vector<std::uint32_t>& firsts,
                              std::vector<std::uint32_t>& counts) const;

private:
    std::vector<Cluster> clusters_;
};

}  // namespace wk
