/*
 * Reduces a mesh by laying a grid of cubic cells over it and merging the vertices that share a
 * cell and look alike. A first pass assigns vertices to clusters and sums their attributes, a
 * second turns the sums into averages or unit directions, and the triangles are then rebuilt on
 * cluster numbers, dropping those that collapse. The result comes back as a new mesh, or null when
 * the input is unsuitable or too little was saved.
 */
#include "platform/render3d/ClusterSimplifier.h"

#include "platform/scene/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace wk {

namespace {

struct CellKey {
    std::int32_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        // Multiplying after each word makes the order count, so (1,0,0) and (0,1,0) are mixed
        // differently; the last shift folds high bits into the low ones.
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint32_t w : {std::uint32_t(k.x), std::uint32_t(k.y), std::uint32_t(k.z)}) {
            h ^= w;
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// This needs floor, not truncation: with size 1, -0.5 goes to cell -1 and 0.5 to cell 0, where
// truncation would put both in 0.
std::int32_t cell(float value, float size) { return static_cast<std::int32_t>(std::floor(value / size)); }

constexpr std::uint32_t kNone = ~0u;
// Normals more than about 45 degrees apart mark a crease; texture coordinates a quarter apart a seam.
constexpr float kCreaseCos = 0.7f;
constexpr float kSeamGap = 0.25f;

}  // namespace

std::unique_ptr<SubGeometry> ClusterSimplifier::simplify(const SubGeometry& part, float cellSize, float* error) {
    const std::size_t n = part.vertexCount();
    // Written as a negation so that a NaN size is refused too.
    if (!(cellSize > 0.0f) || part.triangleCount() < kMinTriangles) return nullptr;
    const bool skinned = !part.jointIndices.empty();
    if (skinned && (part.jointIndices.size() != n || part.jointWeights.size() != n)) return nullptr;
    // An attribute array whose length does not match the vertex count is treated as absent and
    // left out of the result.
    const bool hasNormals = part.normals.size() == n;
    const bool hasTangents = part.tangents.size() == n;
    const bool hasUv0 = part.uv0.size() == n;
    const bool hasUv1 = part.uv1.size() == n;

    auto out = std::make_unique<SubGeometry>();
    // Each cell holds a chain of clusters; a vertex joins the first one its normal and texture
    // coordinates match (those of the cluster's first vertex), else starts a new one.
    std::unordered_map<CellKey, std::uint32_t, CellKeyHash> cells;
    cells.reserve(n);
    std::vector<std::uint32_t> clusterOf(n);
    std::vector<std::uint32_t> next, first;
    std::vector<float> members;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3& p = part.positions[i];
        // The map holds the head of the cell's chain and next links the rest; kNone ends it.
        const auto [slot, added] =
            cells.try_emplace(CellKey{cell(p.x, cellSize), cell(p.y, cellSize), cell(p.z, cellSize)}, kNone);
        std::uint32_t c = slot->second;
        std::uint32_t last = kNone;
        for (; c != kNone; last = c, c = next[c]) {
            // Comparing with the first member, not the running sum, keeps a cluster from drifting
            // as vertices join.
            const std::size_t f = first[c];
            if (hasNormals && glm::dot(part.normals[f], part.normals[i]) < kCreaseCos) continue;
            if (hasUv0) {
                const glm::vec2 d = glm::abs(part.uv0[f] - part.uv0[i]);
                if (std::max(d.x, d.y) > kSeamGap) continue;
            }
            // Only vertices skinned alike merge: the merged one then follows every pose as they do.
            if (skinned && (part.jointIndices[f] != part.jointIndices[i] || part.jointWeights[f] != part.jointWeights[i]))
                continue;
            break;
        }
        if (c == kNone) {
            // The new cluster is linked in at the chain's tail, and the arrays below grow together
            // so that one number indexes them.
            c = static_cast<std::uint32_t>(out->positions.size());
            (last == kNone ? slot->second : next[last]) = c;
            next.push_back(kNone);
            first.push_back(static_cast<std::uint32_t>(i));
            out->positions.emplace_back(0.0f);
            if (hasNormals) out->normals.emplace_back(0.0f);
            if (hasTangents) out->tangents.emplace_back(0.0f);
            if (hasUv0) out->uv0.emplace_back(0.0f);
            if (hasUv1) out->uv1.emplace_back(0.0f);
            if (skinned) {
                out->jointIndices.push_back(part.jointIndices[i]);
                out->jointWeights.push_back(part.jointWeights[i]);
            }
            members.push_back(0.0f);
        }
        clusterOf[i] = c;
        out->positions[c] += p;
        if (hasNormals) out->normals[c] += part.normals[i];
        if (hasTangents) out->tangents[c] += part.tangents[i];
        if (hasUv0) out->uv0[c] += part.uv0[i];
        if (hasUv1) out->uv1[c] += part.uv1[i];
        members[c] += 1.0f;
    }
    for (std::size_t c = 0; c < members.size(); ++c) {
        const float share = 1.0f / members[c];
        out->positions[c] *= share;
        if (hasUv0) out->uv0[c] *= share;
        if (hasUv1) out->uv1[c] *= share;
        // Opposed directions can cancel: keep a unit vector either way.
        if (hasNormals) {
            const float len = glm::length(out->normals[c]);
            out->normals[c] = len > 1e-6f ? out->normals[c] / len : glm::vec3(0, 0, -1);
        }
        if (hasTangents) {
            const float len = glm::length(out->tangents[c]);
            out->tangents[c] = len > 1e-6f ? out->tangents[c] / len : glm::vec3(1, 0, 0);
        }
    }

    if (error) {
        // Without normals only the distance to the merged vertex bounds the move.
        float most = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t c = clusterOf[i];
            const glm::vec3 d = part.positions[i] - out->positions[c];
            // With normals, only movement across the surface counts, so vertices sliding within a
            // flat area give an error of 0.
            most = std::max(most, hasNormals ? std::abs(glm::dot(d, out->normals[c])) : glm::length(d));
        }
        *error = most;
    }

    out->indices.reserve(part.indices.size() / 2);
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const std::uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        const std::uint32_t ca = clusterOf[a], cb = clusterOf[b], cc = clusterOf[c];
        // Two corners in one cluster leave a line or a point with no area.
        if (ca == cb || cb == cc || ca == cc) continue;
        out->indices.insert(out->indices.end(), {ca, cb, cc});
    }
    // At least a quarter of the triangles must go: from 1000, 750 are accepted and 751 refused.
    // The error has been written by then, even if null is returned.
    if (out->triangleCount() * 4 > part.triangleCount() * 3) return nullptr;
    out->jointsPerVertex = skinned ? part.jointsPerVertex : 0;
    return out;
}

}  // namespace wk
