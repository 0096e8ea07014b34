#include "platform/render3d/FacingClusters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace wk {

namespace {

// Facings are binned by the cube face they point at, each face split kSplit x kSplit; one more
// bin holds the zero-area triangles (they draw nothing, so they never hold a cluster back).
constexpr int kSplit = 3;
constexpr std::uint32_t kFacingBins = 6 * kSplit * kSplit;
constexpr std::uint32_t kBins = kFacingBins + 1;
// Slack on each cluster's spread, so rounding in the driver never shows a triangle a cluster hid.
constexpr float kSlackRadians = 0.01f;
// What the driver's vertex cache is like: a direct-mapped slot per index, emptied every batch.
constexpr std::uint32_t kCacheSlots = 256;
constexpr std::size_t kBatchIndices = 1024;
// What one more range of a draw costs the driver, in shaded vertices.
constexpr std::size_t kRangeCost = 25;

std::uint32_t facingBin(const glm::vec3& n) {
    const glm::vec3 a = glm::abs(n);
    const int major = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
    const float m = a[major];
    const int side = n[major] < 0.0f ? 1 : 0;
    const auto cell = [m](float c) { return std::min(kSplit - 1, static_cast<int>((c / m + 1.0f) * 0.5f * kSplit)); };
    const int u = cell(n[(major + 1) % 3]);
    // Rows run to and fro, so the cells an eye sees on a face follow each other more often and
    // the draw needs fewer ranges.
    const int v = u % 2 ? kSplit - 1 - cell(n[(major + 2) % 3]) : cell(n[(major + 2) % 3]);
    return static_cast<std::uint32_t>(((major * 2 + side) * kSplit + u) * kSplit + v);
}

// Vertices the driver shades for indices[first, first + count) drawn on their own.
std::size_t shaded(const std::vector<std::uint32_t>& indices, std::size_t first, std::size_t count,
                   std::vector<std::uint32_t>& cache) {
    std::size_t misses = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % kBatchIndices == 0) cache.assign(kCacheSlots, std::numeric_limits<std::uint32_t>::max());
        const std::uint32_t index = indices[first + i];
        std::uint32_t& slot = cache[index % kCacheSlots];
        if (slot != index) {
            slot = index;
            ++misses;
        }
    }
    return misses;
}

}  // namespace

void FacingClusters::build(const std::vector<glm::vec3>& positions, std::vector<std::uint32_t>& indices,
                           Scratch& s) {
    clusters_.clear();
    const std::size_t triangles = indices.size() / 3;
    if (triangles < kMinTriangles) return;

    s.bin.resize(triangles);
    s.facing.resize(triangles);
    s.start.assign(kBins + 1, 0);
    for (std::size_t t = 0; t < triangles; ++t) {
        const glm::vec3& a = positions[indices[t * 3]];
        const glm::vec3 f = glm::cross(positions[indices[t * 3 + 1]] - a, positions[indices[t * 3 + 2]] - a);
        const float length = glm::length(f);
        const bool flat = !(length > 0.0f) || !std::isfinite(length);
        s.facing[t] = flat ? glm::vec3(0.0f) : f / length;
        s.bin[t] = flat ? kFacingBins : facingBin(s.facing[t]);
        ++s.start[s.bin[t] + 1];
    }
    for (std::uint32_t b = 0; b < kBins; ++b) s.start[b + 1] += s.start[b];

    // Triangles in their bins, each bin in the part's own order (which keeps its vertex reuse).
    s.sorted.resize(indices.size());
    {
        std::array<std::uint32_t, kBins> next{};
        std::copy(s.start.begin(), s.start.end() - 1, next.begin());
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t at = next[s.bin[t]]++ * 3;
            std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(t * 3), 3, s.sorted.begin() + at);
        }
    }
    // The facings in the same order, for each cluster's spread.
    std::vector<glm::vec3>& facing = s.facing;
    {
        std::array<std::uint32_t, kBins> next{};
        std::copy(s.start.begin(), s.start.end() - 1, next.begin());
        s.sortedFacing.resize(triangles);
        for (std::size_t t = 0; t < triangles; ++t) s.sortedFacing[next[s.bin[t]]++] = facing[t];
        facing.swap(s.sortedFacing);
    }

    for (std::uint32_t b = 0; b < kBins; ++b) {
        const std::uint32_t from = s.start[b], to = s.start[b + 1];
        if (from == to) continue;
        Cluster c;
        c.first = from * 3;
        c.count = (to - from) * 3;
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        glm::vec3 sum(0.0f);
        for (std::uint32_t t = from; t < to; ++t) {
            sum += facing[t];
            for (int k = 0; k < 3; ++k) {
                lo = glm::min(lo, positions[s.sorted[t * 3 + k]]);
                hi = glm::max(hi, positions[s.sorted[t * 3 + k]]);
            }
        }
        c.centre = (lo + hi) * 0.5f;
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i)
            c.radius = std::max(c.radius, glm::length(positions[s.sorted[i]] - c.centre));
        const float sumLength = glm::length(sum);
        if (b < kFacingBins && sumLength > 0.0f) {
            c.axis = sum / sumLength;
            float spread = 0.0f;
            for (std::uint32_t t = from; t < to; ++t)
                spread = std::max(spread, std::acos(std::clamp(glm::dot(facing[t], c.axis), -1.0f, 1.0f)));
            spread += kSlackRadians;
            if (spread < 1.5f) {
                c.cosSpread = std::cos(spread);
                c.sinSpread = std::sin(spread);
            }
        }
        clusters_.push_back(c);
    }

    // Keep the clusters only if, seen from the six sides, the culled share pays for the vertex
    // reuse lost between them and the extra ranges (a vertex shaded and a triangle set up cost
    // about the same), and no side, the one a ground is seen from say, costs much more than before.
    const std::size_t before = shaded(indices, 0, indices.size(), s.cache) + triangles;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Cluster& c : clusters_) {
        lo = glm::min(lo, c.centre - glm::vec3(c.radius));
        hi = glm::max(hi, c.centre + glm::vec3(c.radius));
    }
    const glm::vec3 middle = (lo + hi) * 0.5f;
    const float far = 1000.0f * std::max(1.0f, glm::length(hi - lo));
    s.bin.assign(clusters_.size(), 0);  // reused: each cluster's cost drawn on its own
    for (std::size_t i = 0; i < clusters_.size(); ++i)
        s.bin[i] = static_cast<std::uint32_t>(shaded(s.sorted, clusters_[i].first, clusters_[i].count, s.cache) +
                                              clusters_[i].count / 3);
    std::size_t total = 0, worst = 0;
    for (int side = 0; side < 6; ++side) {
        glm::vec3 dir(0.0f);
        dir[side / 2] = side % 2 ? -1.0f : 1.0f;
        std::size_t cost = 0, ranges = 0;
        bool drawn = false;
        for (std::size_t i = 0; i < clusters_.size(); ++i) {
            const bool shown = !facesAway(clusters_[i], middle + dir * far);
            if (shown) cost += s.bin[i];
            if (shown && !drawn) ++ranges;
            drawn = shown;
        }
        // The first range costs what the part's one draw did.
        if (ranges > 1) cost += (ranges - 1) * kRangeCost;
        total += cost;
        worst = std::max(worst, cost);
    }
    if (worst * 10 > before * 11 || total * 10 > before * 6 * 9) {
        clusters_.clear();
        return;
    }
    indices.swap(s.sorted);
}

bool FacingClusters::facesAway(const Cluster& c, const glm::vec3& eye) {
    if (c.cosSpread <= 0.0f) return false;
    // Every triangle's plane passes within radius of the centre and its facing lies within the
    // spread of the axis, so its distance from the eye along its facing is at least this.
    const glm::vec3 d = c.centre - eye;
    const float along = glm::dot(c.axis, d);
    const float lengthSquared = glm::dot(d, d);
    const float across = std::sqrt(std::max(0.0f, lengthSquared - along * along));
    const float least = along * c.cosSpread - across * c.sinSpread;
    return least > c.radius + 1e-4f * (std::sqrt(lengthSquared) + c.radius);
}

std::size_t FacingClusters::visibleRanges(const glm::vec3& eye, std::vector<std::uint32_t>& firsts,
                                          std::vector<std::uint32_t>& counts) const {
    std::size_t total = 0;
    bool extend = false;
    for (const Cluster& c : clusters_) {
        if (facesAway(c, eye)) {
            extend = false;
            continue;
        }
        if (extend)
            counts.back() += c.count;
        else {
            firsts.push_back(c.first);
            counts.push_back(c.count);
        }
        extend = true;
        total += c.count;
    }
    return total;
}

}  // namespace wk
