#pragma once

#include <glm/glm.hpp>

#include <cstddef>

namespace wk {

// Local bounds of an entity: nothing, a sphere or an axis-aligned box, in the entity's own frame.
class BoundingVolume {
public:
    enum class Kind { None, Sphere, Box };

    static BoundingVolume none() { return {}; }
    static BoundingVolume sphere(const glm::dvec3& centre, double radius);
    static BoundingVolume box(const glm::dvec3& min, const glm::dvec3& max);
    // Fitted to points: the box is their min/max; the sphere is centred on the box centre with
    // the distance of the furthest point as radius. No points give None.
    static BoundingVolume fitBox(const glm::vec3* points, std::size_t count);
    static BoundingVolume fitSphere(const glm::vec3* points, std::size_t count);

    Kind kind() const { return kind_; }
    const glm::dvec3& centre() const { return centre_; }
    double radius() const { return radius_; }
    // Box corners; for a sphere the box that holds it.
    const glm::dvec3& min() const { return min_; }
    const glm::dvec3& max() const { return max_; }

    // The scene AABB of these bounds under transform m (a box becomes the AABB of its eight
    // transformed corners). None gives the transformed origin as a point.
    void transformedAabb(const glm::dmat4& m, glm::dvec3& outMin, glm::dvec3& outMax) const;

    // Ray in the local frame; writes the entry parameter, or the exit one when the origin is
    // inside, so that a volume around the viewer does not hide what lies in front.
    bool rayTest(const glm::dvec3& origin, const glm::dvec3& dir, double& t) const;

private:
    Kind kind_ = Kind::None;
    glm::dvec3 centre_{0.0};
    double radius_ = 0.0;
    glm::dvec3 min_{0.0};
    glm::dvec3 max_{0.0};
};

}  // namespace wk
