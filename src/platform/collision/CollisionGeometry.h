#pragma once

#include <glm/glm.hpp>

namespace wk {

// Distance helpers behind the shapes' pair tests (scene space, squared distances).
class CollisionGeometry {
public:
    static double pointSegmentDistance2(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b);
    static double segmentSegmentDistance2(const glm::dvec3& p0, const glm::dvec3& p1, const glm::dvec3& q0,
                                          const glm::dvec3& q1);
    // Point against an oriented box (centre, unit axes as columns, half extents).
    static double pointBoxDistance2(const glm::dvec3& p, const glm::dvec3& centre, const glm::dmat3& axes,
                                    const glm::dvec3& half);
    static double segmentBoxDistance2(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& centre,
                                      const glm::dmat3& axes, const glm::dvec3& half);
    // Separating-axis test; touching faces count as overlap.
    static bool boxesOverlap(const glm::dvec3& ca, const glm::dmat3& axesA, const glm::dvec3& halfA,
                             const glm::dvec3& cb, const glm::dmat3& axesB, const glm::dvec3& halfB);
};

}  // namespace wk
