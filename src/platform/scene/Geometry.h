#pragma once

#include "platform/scene/BoundingVolume.h"

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace wk {

// One sub-geometry: indexed triangles with per-vertex attributes. Attributes other than
// positions may be empty. Skinned parts carry up to four joint indices and weights per vertex
// (jointsPerVertex of them used). Edit the arrays in place, then commit().
class SubGeometry {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec3> tangents;
    std::vector<glm::vec2> uv0;
    std::vector<glm::vec2> uv1;
    std::vector<std::uint32_t> indices;
    std::vector<glm::u16vec4> jointIndices;
    std::vector<glm::vec4> jointWeights;
    int jointsPerVertex = 0;
    // On a splatted terrain, the splat layers (bit k: layer k) this part's triangles show; the
    // others are left out of its program.
    unsigned splatLayers = 0x7;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // Publishes edits: re-derives normals and tangents when asked (or when missing), refits the
    // local box and gives the part a new version, the one the renderer re-uploads on. Versions are
    // never reused by any part, so a part made where a dropped one lived is not taken for it.
    void commit(bool deriveNormals = false, bool deriveTangents = false);
    std::uint64_t version() const { return version_; }
    const glm::vec3& boundsMin() const { return min_; }
    const glm::vec3& boundsMax() const { return max_; }

    // uv0 = original uv0 * (u, v); absolute, so applying 4 twice gives 4.
    void setUvScale(double u, double v);

private:
    void deriveNormals();
    void deriveTangents();
    static std::uint64_t nextVersion();
    std::uint64_t version_ = nextVersion();
    glm::vec3 min_{0.0f};
    glm::vec3 max_{0.0f};
    std::vector<glm::vec2> originalUv0_;
    bool uvScaled_ = false;
};

// A geometry: ordered sub-geometries. Asset geometries are shared (one object per id); the face
// morphs its geometry in place. Changes show after commit().
class Geometry {
public:
    Geometry() = default;
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    std::size_t partCount() const { return parts_.size(); }
    SubGeometry& part(std::size_t i) { return *parts_[i]; }
    const SubGeometry& part(std::size_t i) const { return *parts_[i]; }
    SubGeometry& addPart();
    void addPart(std::unique_ptr<SubGeometry> part);

    // Commits every part.
    void commit(bool deriveNormals = false, bool deriveTangents = false);
    void setUvScale(double u, double v);
    std::unique_ptr<Geometry> clone() const;
    // A new geometry of the first sub-geometry of each source, in order (copies).
    static std::unique_ptr<Geometry> fromFirstParts(std::span<const Geometry* const> sources);

    // Fitted over all parts (positions as committed).
    BoundingVolume fitBounds(BoundingVolume::Kind kind) const;
    // Sum of part versions; changes whenever any part is committed.
    std::uint64_t version() const;

private:
    std::vector<std::unique_ptr<SubGeometry>> parts_;
};

}  // namespace wk
