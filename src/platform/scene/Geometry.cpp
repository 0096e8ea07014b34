/*
 * Completes and versions editable triangle data, and groups it into geometries that can be copied
 * and fitted with bounds. Callers edit a part's arrays, then commit, which fills in normals and
 * tangents, refits the box and takes a new version last. Geometry forwards commits and UV scaling
 * to its parts and sums their versions.
 */
#include "platform/scene/Geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace wk {

std::uint64_t SubGeometry::nextVersion() {
    static std::atomic<std::uint64_t> last{0};
    // Relaxed order is enough: the atomic add alone makes numbers unique across threads, and
    // nothing else is published through it. The first version is 1.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void SubGeometry::commit(bool deriveN, bool deriveT) {
    // Normals come first because deriveTangents projects against them. An array of matching size
    // is kept unless asked for, so moved vertices need the flag to get new normals.
    if (deriveN || normals.size() != positions.size()) deriveNormals();
    if (deriveT || tangents.size() != positions.size()) deriveTangents();
    if (positions.empty()) {
        min_ = max_ = glm::vec3(0.0f);
    } else {
        min_ = max_ = positions[0];
        for (const glm::vec3& p : positions) {
            min_ = glm::min(min_, p);
            max_ = glm::max(max_, p);
        }
    }
    version_ = nextVersion();
}

void SubGeometry::deriveNormals() {
    // Area-weighted face normals; cross(b - a, c - a) faces the front in our winding.
    normals.assign(positions.size(), glm::vec3(0.0f));
    // Writing i + 2 < size rather than subtracting from the unsigned size is what keeps an empty
    // list out of the loop; leftover indices after the last full triangle are ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // Unused vertices and those whose faces cancel have no direction; a fixed one avoids
        // dividing by zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void SubGeometry::deriveTangents() {
    tangents.assign(positions.size(), glm::vec3(0.0f));
    if (uv0.size() == positions.size()) {
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
            const glm::vec3 e1 = positions[b] - positions[a];
            const glm::vec3 e2 = positions[c] - positions[a];
            const glm::vec2 d1 = uv0[b] - uv0[a];
            const glm::vec2 d2 = uv0[c] - uv0[a];
            const float det = d1.x * d2.y - d2.x * d1.y;
            if (std::abs(det) < 1e-12f) continue;
            // Solves e1 = T * d1.x + B * d1.y and the same for e2, for T, the direction in which u
            // grows. With d1 = (2, 0) and d2 = (0, 1), det is 2 and T = e1 / 2. A near-zero det
            // means the UVs span no area, hence the skip above.
            const glm::vec3 t = (e1 * d2.y - e2 * d1.y) / det;
            tangents[a] += t;
            tangents[b] += t;
            tangents[c] += t;
        }
    }
    for (std::size_t i = 0; i < tangents.size(); ++i) {
        glm::vec3 t = tangents[i];
        // Removes the part along the normal, leaving the tangent in the surface plane.
        if (i < normals.size()) t -= normals[i] * glm::dot(normals[i], t);
        const float len = glm::length(t);
        tangents[i] = len > 1e-12f ? t / len : glm::vec3(1.0f, 0.0f, 0.0f);
    }
}

void SubGeometry::setUvScale(double u, double v) {
    // The unscaled UVs are saved on the first call and again if the count changes; each scale
    // starts from them, so factors do not multiply up.
    if (!uvScaled_ || originalUv0_.size() != uv0.size()) {
        originalUv0_ = uv0;
        uvScaled_ = true;
    }
    for (std::size_t i = 0; i < uv0.size(); ++i) {
        uv0[i] = glm::vec2(static_cast<float>(originalUv0_[i].x * u),
                           static_cast<float>(originalUv0_[i].y * v));
    }
    version_ = nextVersion();
}

SubGeometry& Geometry::addPart() {
    parts_.push_back(std::make_unique<SubGeometry>());
    // Parts live behind pointers, so this reference stays valid when the list grows.
    return *parts_.back();
}

// The part must not be null, as later loops dereference it untested.
void Geometry::addPart(std::unique_ptr<SubGeometry> part) { parts_.push_back(std::move(part)); }

void Geometry::commit(bool deriveNormals, bool deriveTangents) {
    for (auto& p : parts_) p->commit(deriveNormals, deriveTangents);
}

void Geometry::setUvScale(double u, double v) {
    for (auto& p : parts_) p->setUvScale(u, v);
}

std::unique_ptr<Geometry> Geometry::clone() const {
    auto g = std::make_unique<Geometry>();
    for (const auto& p : parts_) g->addPart(std::make_unique<SubGeometry>(*p));
    return g;
}

std::unique_ptr<Geometry> Geometry::fromFirstParts(std::span<const Geometry* const> sources) {
    auto g = std::make_unique<Geometry>();
    for (const Geometry* s : sources) {
        // Null and empty sources are skipped, so part numbers can shift: for A, null, B, the part
        // from B has index 1.
        if (s && s->partCount() > 0) g->addPart(std::make_unique<SubGeometry>(s->part(0)));
    }
    return g;
}

BoundingVolume Geometry::fitBounds(BoundingVolume::Kind kind) const {
    bool any = false;
    glm::dvec3 lo(0.0), hi(0.0);
    for (const auto& p : parts_) {
        for (const glm::vec3& v : p->positions) {
            const glm::dvec3 d(v);
            // The first vertex seeds the range; starting from zero would stretch points at 5..7 to
            // 0..7.
            lo = any ? glm::min(lo, d) : d;
            hi = any ? glm::max(hi, d) : d;
            any = true;
        }
    }
    if (!any || kind == BoundingVolume::Kind::None) return BoundingVolume::none();
    if (kind == BoundingVolume::Kind::Box) return BoundingVolume::box(lo, hi);
    // The centre needs the range over all parts, hence a second pass for the radius.
    const glm::dvec3 centre = (lo + hi) * 0.5;
    double r2 = 0.0;
    for (const auto& p : parts_) {
        for (const glm::vec3& v : p->positions) {
            const glm::dvec3 d = glm::dvec3(v) - centre;
            r2 = std::max(r2, glm::dot(d, d));
        }
    }
    return BoundingVolume::sphere(centre, std::sqrt(r2));
}

std::uint64_t Geometry::version() const {
    std::uint64_t v = 0;
    // A commit swaps a part's version for a higher one, so the sum rises: 3 + 5 becomes 6 + 5.
    for (const auto& p : parts_) v += p->version();
    return v;
}

}  // namespace wk
