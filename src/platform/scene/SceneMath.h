#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace wk {

// Conventions of the whole scene layer, in one place:
// - Left-handed frame: +x right, +y up, +z forward. Cameras and characters look along local +z.
// - Entity angles are degrees with R = Rz * Ry * Rx: x is applied first, then y, then z, each about
//   the parent's axes. Positive x tilts +z down (toward -y); positive y turns +z toward +x.
// - Joint Euler triples are radians in the same order: q = qz(ez) * qy(ey) * qx(ex).
// - Matrices are glm column-major and act on column vectors: a local matrix is T * R * S.
// Scene transforms are double precision because coordinates reach 900000 from the origin.
class SceneMath {
public:
    static glm::dmat3 eulerDegreesToMatrix(const glm::dvec3& degrees);
    // Inverse of eulerDegreesToMatrix for a pure rotation, with y in [-90, 90].
    static glm::dvec3 matrixToEulerDegrees(const glm::dmat3& rotation);
    // Of the two Euler triples of one rotation, (x, y, z) and (x + 180, 180 - y, z + 180), the one
    // with less roll, so that a view facing backwards reads (x, y, 0) and survives a roll reset.
    static glm::dvec3 leastRoll(const glm::dvec3& eulerDegrees);
    // An angle within one turn, put into (-180, 180].
    static double wrapDegrees(double degrees) {
        return degrees > 180.0 ? degrees - 360.0 : (degrees <= -180.0 ? degrees + 360.0 : degrees);
    }

    static glm::dmat4 compose(const glm::dvec3& position, const glm::dvec3& eulerDegrees,
                              const glm::dvec3& scale);
    // Splits an affine matrix into position, Euler degrees and scale. A mirrored matrix gets a
    // negative x scale; shear is lost.
    static void decompose(const glm::dmat4& m, glm::dvec3& position, glm::dvec3& eulerDegrees,
                          glm::dvec3& scale);

    // The rotation of an affine matrix with its scale removed (columns made orthonormal).
    static glm::dmat3 rotationPart(const glm::dmat4& m);

    // Joint convention (radians): q = qz * qy * qx.
    static glm::dquat quatFromEuler(const glm::dvec3& radians);
    // y in [-90, 90] degrees; at +-90 z is 0 and x carries the rest of the turn.
    static glm::dvec3 quatToEuler(const glm::dquat& q);
    static bool nearlyEqual(const glm::dquat& a, const glm::dquat& b, double tolerance = 0.001);

    // Ray against triangle (a, b, c); both faces count. On a hit writes the ray parameter t >= 0
    // (in units of dir) and returns true.
    static bool rayTriangle(const glm::dvec3& origin, const glm::dvec3& dir, const glm::dvec3& a,
                            const glm::dvec3& b, const glm::dvec3& c, double& t);
};

}  // namespace wk
