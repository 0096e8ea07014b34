#pragma once

#include "Geometry.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace wk::assetgen {

struct SkinWeights {
    std::array<int, 4> joints{0, 0, 0, 0};
    std::array<float, 4> weights{1, 0, 0, 0};
};

// Accumulates low-poly primitives into one geometry. Primitives are described by outward
// normals; build() winds every triangle so that its front is clockwise seen from the side its
// normals point to in the game's left-handed frame (numerically: cross(b - a, c - a) follows the
// normal). Vertex order is never changed, which the face geometry relies on.
class MeshBuilder {
public:
    using SkinFunction = std::function<SkinWeights(const glm::vec3& bindPosition)>;

    void setTransform(const glm::mat4& m) { transform_ = m; }
    void resetTransform() { transform_ = glm::mat4(1.0f); }
    // Every following vertex is bound 100 % to this joint.
    void setJoint(int joint);
    // Every following vertex is bound by this function of its (transformed) position.
    void setSkin(SkinFunction f) { skin_ = std::move(f); }
    // World units per texture repeat for box, frustum and quad UVs; 0 maps each face 0..1.
    void setUvUnit(float unitsPerRepeat) { uvUnit_ = unitsPerRepeat; }
    // Maps the following primitives' 0..1 UVs into this part of the texture (an atlas region).
    void setUvRect(const glm::vec2& min, const glm::vec2& max) {
        uvMin_ = min;
        uvMax_ = max;
    }

    // Axis-aligned box (before the transform).
    void box(const glm::vec3& min, const glm::vec3& max);
    // Tapered cylinder from base to top centre; radius r0 at the base, r1 at the top.
    void frustum(const glm::vec3& base, const glm::vec3& top, float r0, float r1, int segments, bool caps = true);
    // Surface of revolution about +y through `centre`: profile points are (radius, height).
    void lathe(const glm::vec3& centre, const std::vector<glm::vec2>& profile, int segments);
    // Ellipsoid, optionally bumpy (deterministic), between two latitudes in degrees.
    void ellipsoid(const glm::vec3& centre, const glm::vec3& radii, int segments, int rings, float bumps = 0.0f,
                   std::uint32_t seed = 0, float latMinDeg = -90.0f, float latMaxDeg = 90.0f);
    // Part of an ellipsoid between two longitudes (degrees; 90 is +z, 0 is +x).
    void ellipsoidPatch(const glm::vec3& centre, const glm::vec3& radii, int segments, int rings, float latMinDeg,
                        float latMaxDeg, float lonMinDeg, float lonMaxDeg);
    // A quad a-b-c-d (in order around it) facing `normal`, with UVs (0,1),(1,1),(1,0),(0,0) or by uv unit.
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, bool twoSided = false);
    // Ring of a circular tube around `axis` (a unit axis vector) through `centre`.
    void torus(const glm::vec3& centre, const glm::vec3& axis, float radius, float tube, int segments, int sides);

    // Raw access for hand-made meshes (the face).
    std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    std::size_t vertexCount() const { return positions_.size(); }
    // Turns everything added since `firstVertex` inside out (rooms and domes seen from inside).
    void invertSince(std::size_t firstVertex);

    Geometry build(const std::string& name) const;

private:
    glm::vec3 apply(const glm::vec3& p) const;
    glm::vec3 applyNormal(const glm::vec3& n) const;
    glm::vec2 planarUv(const glm::vec3& p, const glm::vec3& n) const;

    glm::mat4 transform_{1.0f};
    SkinFunction skin_;
    float uvUnit_ = 0.0f;
    glm::vec2 uvMin_{0.0f}, uvMax_{1.0f};
    bool anySkin_ = false;

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<SkinWeights> skins_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace wk::assetgen
