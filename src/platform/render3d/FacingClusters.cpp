#include "platform/render3d/FacingClusters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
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
constexpr int kMaxTilesAcross = 16;
// A part is tiled when its narrowest side is at most this share of its middle one.
constexpr float kFlatness = 4.0f;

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

void FacingClusters::group(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                           std::uint32_t bins, bool lastBinFlat, Scratch& s) {
    clusters_.clear();
    const std::size_t triangles = indices.size() / 3;
    s.start.assign(bins + 1, 0);
    for (std::size_t t = 0; t < triangles; ++t) ++s.start[s.bin[t] + 1];
    for (std::uint32_t b = 0; b < bins; ++b) s.start[b + 1] += s.start[b];

    // Triangles in their bins, each bin in the part's own order (which keeps its vertex reuse),
    // and their facings alike, for each cluster's spread.
    s.sorted.resize(indices.size());
    s.sortedFacing.resize(triangles);
    s.next.assign(s.start.begin(), s.start.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t at = s.next[s.bin[t]]++;
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(t * 3), 3, s.sorted.begin() + at * 3);
        s.sortedFacing[at] = s.facing[t];
    }
    const std::vector<glm::vec3>& facing = s.sortedFacing;

    for (std::uint32_t b = 0; b < bins; ++b) {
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
        c.lo = lo;
        c.hi = hi;
        c.centre = (lo + hi) * 0.5f;
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i)
            c.radius = std::max(c.radius, glm::length(positions[s.sorted[i]] - c.centre));
        const float sumLength = glm::length(sum);
        if (!(lastBinFlat && b + 1 == bins) && sumLength > 0.0f) {
            c.axis = sum / sumLength;
            float spread = 0.0f;
            for (std::uint32_t t = from; t < to; ++t)
                if (facing[t] != glm::vec3(0.0f))
                    spread = std::max(spread, std::acos(std::clamp(glm::dot(facing[t], c.axis), -1.0f, 1.0f)));
            spread += kSlackRadians;
            if (spread < 1.5f) {
                c.cosSpread = std::cos(spread);
                c.sinSpread = std::sin(spread);
            }
        }
        clusters_.push_back(c);
    }
}

bool FacingClusters::binByTile(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                               Scratch& s) {
    const std::size_t triangles = indices.size() / 3;
    if (triangles < kMinTiledTriangles) return false;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const std::uint32_t i : indices) {
        lo = glm::min(lo, positions[i]);
        hi = glm::max(hi, positions[i]);
    }
    const glm::vec3 size = hi - lo;
    if (!std::isfinite(size.x + size.y + size.z)) return false;
    // Square tiles over the part's two widest sides, about kTileTriangles to a tile.
    std::array<float, 3> sides{size.x, size.y, size.z};
    std::sort(sides.begin(), sides.end(), std::greater<>());
    const float area = sides[0] * sides[1];
    if (!(area > 0.0f) || sides[2] * kFlatness > sides[1]) return false;
    const float side = std::sqrt(area * static_cast<float>(kTileTriangles) / static_cast<float>(triangles));
    glm::ivec3 across;
    for (int k = 0; k < 3; ++k) across[k] = std::clamp(static_cast<int>(size[k] / side + 0.5f), 1, kMaxTilesAcross);
    const int tiles = across.x * across.y * across.z;
    if (tiles < 2) return false;

    s.bin.resize(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const glm::vec3 centre =
            (positions[indices[t * 3]] + positions[indices[t * 3 + 1]] + positions[indices[t * 3 + 2]]) / 3.0f;
        glm::ivec3 cell(0);
        for (int k = 0; k < 3; ++k)
            if (size[k] > 0.0f)
                cell[k] = std::clamp(static_cast<int>((centre[k] - lo[k]) / size[k] * static_cast<float>(across[k])), 0,
                                     across[k] - 1);
        // Rows along x: the tiles a view takes in follow each other in runs, drawn as one range each.
        s.bin[t] = static_cast<std::uint32_t>((cell.z * across.y + cell.y) * across.x + cell.x);
    }
    group(positions, indices, static_cast<std::uint32_t>(tiles), false, s);
    return true;
}

void FacingClusters::build(const std::vector<glm::vec3>& positions, std::vector<std::uint32_t>& indices,
                           Scratch& s) {
    clusters_.clear();
    tiled_ = false;
    const std::size_t triangles = indices.size() / 3;
    if (triangles < kMinTriangles) return;

    s.bin.resize(triangles);
    s.facing.resize(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const glm::vec3& a = positions[indices[t * 3]];
        const glm::vec3 f = glm::cross(positions[indices[t * 3 + 1]] - a, positions[indices[t * 3 + 2]] - a);
        const float length = glm::length(f);
        const bool flat = !(length > 0.0f) || !std::isfinite(length);
        s.facing[t] = flat ? glm::vec3(0.0f) : f / length;
        s.bin[t] = flat ? kFacingBins : facingBin(s.facing[t]);
    }
    group(positions, indices, kBins, true, s);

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
    std::vector<std::uint32_t>& cost = s.next;  // reused: each cluster's cost drawn on its own
    cost.assign(clusters_.size(), 0);
    for (std::size_t i = 0; i < clusters_.size(); ++i)
        cost[i] = static_cast<std::uint32_t>(shaded(s.sorted, clusters_[i].first, clusters_[i].count, s.cache) +
                                             clusters_[i].count / 3);
    std::size_t total = 0, worst = 0;
    for (int side = 0; side < 6; ++side) {
        glm::vec3 dir(0.0f);
        dir[side / 2] = side % 2 ? -1.0f : 1.0f;
        std::size_t sideCost = 0, ranges = 0;
        bool drawn = false;
        for (std::size_t i = 0; i < clusters_.size(); ++i) {
            const bool shown = !facesAway(clusters_[i], middle + dir * far);
            if (shown) sideCost += cost[i];
            if (shown && !drawn) ++ranges;
            drawn = shown;
        }
        // The first range costs what the part's one draw did.
        if (ranges > 1) sideCost += (ranges - 1) * kRangeCost;
        total += sideCost;
        worst = std::max(worst, sideCost);
    }
    const bool facingPays = worst * 10 <= before * 11 && total * 10 <= before * 6 * 9;
    // A ground faces up all over and is seen from above: what a view leaves out of it depends
    // on where the view looks, so one large and flat enough is tiled instead.
    if (binByTile(positions, indices, s)) {
        tiled_ = clusters_.size() > 1;
        if (tiled_)
            indices.swap(s.sorted);
        else
            clusters_.clear();
        return;
    }
    if (facingPays)
        indices.swap(s.sorted);
    else
        clusters_.clear();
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

bool FacingClusters::outsideView(const Cluster& c, const glm::mat4& clip) {
    const auto row = [&clip](int k) { return glm::vec4(clip[0][k], clip[1][k], clip[2][k], clip[3][k]); };
    const glm::vec4 w = row(3);
    const glm::vec3 reach = glm::max(glm::abs(c.lo), glm::abs(c.hi));
    // -w <= x, y <= w and, with depth from zero to one, 0 <= z <= w.
    const glm::vec4 planes[6] = {w + row(0), w - row(0), w + row(1), w - row(1), row(2), w - row(2)};
    for (const glm::vec4& plane : planes) {
        // The corner furthest inside this side of the view: if it is outside, all of the box is.
        const glm::vec3 n(plane);
        const glm::vec3 corner(n.x > 0.0f ? c.hi.x : c.lo.x, n.y > 0.0f ? c.hi.y : c.lo.y, n.z > 0.0f ? c.hi.z : c.lo.z);
        const float scale = glm::dot(glm::abs(n), reach) + std::abs(plane.w);
        if (glm::dot(n, corner) + plane.w < -1e-5f * scale) return true;
    }
    return false;
}

std::size_t FacingClusters::visibleRanges(const glm::vec3* eye, const glm::mat4* clip,
                                          std::vector<std::uint32_t>& firsts,
                                          std::vector<std::uint32_t>& counts) const {
    std::size_t total = 0;
    bool extend = false;
    for (const Cluster& c : clusters_) {
        if ((eye && facesAway(c, *eye)) || (clip && outsideView(c, *clip))) {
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
