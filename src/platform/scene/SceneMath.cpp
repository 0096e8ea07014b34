/*
 * Converts between Euler angles, matrices and quaternions, and intersects a ray with a triangle,
 * without keeping any state. compose builds T * R * S through eulerDegreesToMatrix and decompose
 * undoes it through matrixToEulerDegrees, so a change of angle order in one needs the matching
 * change in the other. The matrix functions take and return degrees, the quaternion functions
 * radians.
 */
#include "platform/scene/SceneMath.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace wk {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
}  // namespace

glm::dmat3 SceneMath::eulerDegreesToMatrix(const glm::dvec3& degrees) {
    const double a = degrees.x * kDegToRad;
    const double b = degrees.y * kDegToRad;
    const double c = degrees.z * kDegToRad;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    // Rz * Ry * Rx written out; glm is column-major, so m[col][row].
    glm::dmat3 m;
    m[0][0] = cb * cc;
    m[0][1] = cb * sc;
    m[0][2] = -sb;
    m[1][0] = sa * sb * cc - ca * sc;
    m[1][1] = sa * sb * sc + ca * cc;
    m[1][2] = sa * cb;
    m[2][0] = ca * sb * cc + sa * sc;
    m[2][1] = ca * sb * sc - sa * cc;
    m[2][2] = ca * cb;
    return m;
}

glm::dvec3 SceneMath::matrixToEulerDegrees(const glm::dmat3& r) {
    // This entry is -sin(y); rounding can push it slightly past 1, where asin would return NaN.
    const double sb = std::clamp(-r[0][2], -1.0, 1.0);
    const double b = std::asin(sb);
    double a = 0.0;
    double c = 0.0;
    // Away from the poles cos(y) is positive and cancels inside each atan2. At y = +-90 it is
    // zero, both arguments vanish, and only x - z (or x + z at -90) can be recovered: (10, 90, 30)
    // comes back as (-20, 90, 0).
    if (std::abs(sb) < 1.0 - 1e-12) {
        a = std::atan2(r[1][2], r[2][2]);
        c = std::atan2(r[0][1], r[0][0]);
    } else {
        // Gimbal lock: z folds into x; keep z at 0.
        a = std::atan2(r[1][0] * sb, r[1][1]);
    }
    return glm::dvec3(a, b, c) * kRadToDeg;
}

glm::dvec3 SceneMath::leastRoll(const glm::dvec3& e) {
    // Example: (180, 10, 180) has the twin (0, 170, 0), which wins because its roll is 0. On a
    // tie, such as z = 90 against -90, the small margin keeps the input.
    const glm::dvec3 alt(wrapDegrees(e.x + 180.0), wrapDegrees(180.0 - e.y), wrapDegrees(e.z + 180.0));
    return std::abs(alt.z) + 1e-9 < std::abs(e.z) ? alt : e;
}

glm::dmat4 SceneMath::compose(const glm::dvec3& position, const glm::dvec3& eulerDegrees,
                              const glm::dvec3& scale) {
    const glm::dmat3 r = eulerDegreesToMatrix(eulerDegrees);
    glm::dmat4 m(1.0);
    for (int c = 0; c < 3; ++c) {
        // Scaling whole columns gives R * S, so the scale acts along the node's own axes before
        // the rotation.
        for (int row = 0; row < 3; ++row) m[c][row] = r[c][row] * scale[c];
    }
    m[3] = glm::dvec4(position, 1.0);
    return m;
}

void SceneMath::decompose(const glm::dmat4& m, glm::dvec3& position, glm::dvec3& eulerDegrees,
                          glm::dvec3& scale) {
    position = glm::dvec3(m[3]);
    glm::dvec3 cols[3] = {glm::dvec3(m[0]), glm::dvec3(m[1]), glm::dvec3(m[2])};
    scale = glm::dvec3(glm::length(cols[0]), glm::length(cols[1]), glm::length(cols[2]));
    // A negative determinant means a mirror, but not along which axis, so x takes it. A scale of
    // (1, -1, 1) without rotation comes back as (-1, 1, 1) with a half turn about z.
    if (glm::dot(glm::cross(cols[0], cols[1]), cols[2]) < 0.0) scale.x = -scale.x;
    glm::dmat3 r(1.0);
    for (int c = 0; c < 3; ++c) {
        // An axis of zero scale has lost its direction; it keeps the identity column, which avoids
        // a division by zero.
        if (scale[c] != 0.0) r[c] = cols[c] / scale[c];
    }
    eulerDegrees = matrixToEulerDegrees(r);
}

glm::dmat3 SceneMath::rotationPart(const glm::dmat4& m) {
    // Gram-Schmidt keeps the x axis direction and removes scale (and any shear). A mirror is
    // treated as part of the scale, so the result is always a proper rotation.
    glm::dvec3 x(m[0]);
    glm::dvec3 y(m[1]);
    x = glm::length(x) > 0.0 ? glm::normalize(x) : glm::dvec3(1.0, 0.0, 0.0);
    y -= x * glm::dot(x, y);
    if (glm::length(y) <= 1e-12) y = std::abs(x.y) < 0.9 ? glm::dvec3(0, 1, 0) : glm::dvec3(0, 0, 1);
    y = glm::normalize(y - x * glm::dot(x, y));
    return glm::dmat3(x, y, glm::cross(x, y));
}

glm::dquat SceneMath::quatFromEuler(const glm::dvec3& e) {
    const glm::dquat qx = glm::angleAxis(e.x, glm::dvec3(1, 0, 0));
    const glm::dquat qy = glm::angleAxis(e.y, glm::dvec3(0, 1, 0));
    const glm::dquat qz = glm::angleAxis(e.z, glm::dvec3(0, 0, 1));
    return qz * qy * qx;
}

glm::dvec3 SceneMath::quatToEuler(const glm::dquat& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double sy = 2.0 * (w * y - z * x);
    if (std::abs(sy) >= 1.0 - 1e-12) {
        // At y = +-90 degrees only x - z (or x + z) is defined: z is 0 and x takes the whole turn,
        // so the triple still rebuilds the orientation.
        const double ex = sy > 0.0 ? 2.0 * std::atan2(x - z, w + y) : 2.0 * std::atan2(x + z, w - y);
        return {std::remainder(ex, 2.0 * glm::pi<double>()), std::copysign(glm::half_pi<double>(), sy), 0.0};
    }
    const double ex = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y));
    const double ey = std::asin(sy);
    const double ez = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z));
    return {ex, ey, ez};
}

bool SceneMath::nearlyEqual(const glm::dquat& a, const glm::dquat& b, double tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.z - b.z) <= tolerance && std::abs(a.w - b.w) <= tolerance;
}

bool SceneMath::rayTriangle(const glm::dvec3& origin, const glm::dvec3& dir, const glm::dvec3& a,
                            const glm::dvec3& b, const glm::dvec3& c, double& t) {
    // Moller-Trumbore without culling, so back faces count.
    const glm::dvec3 e1 = b - a;
    const glm::dvec3 e2 = c - a;
    const glm::dvec3 p = glm::cross(dir, e2);
    const double det = glm::dot(e1, p);
    const double scaleRef = glm::length(e1) * glm::length(e2) * glm::length(dir);
    // The limit grows with the edge and ray lengths, so tiny triangles are not mistaken for
    // parallel ones. Degenerate triangles and a zero dir also end here.
    if (std::abs(det) <= 1e-14 * scaleRef || scaleRef == 0.0) return false;
    const double inv = 1.0 / det;
    const glm::dvec3 s = origin - a;
    const double u = glm::dot(s, p) * inv;
    if (u < 0.0 || u > 1.0) return false;
    const glm::dvec3 q = glm::cross(s, e1);
    const double v = glm::dot(dir, q) * inv;
    if (v < 0.0 || u + v > 1.0) return false;
    // u and v are the weights of b and c. From (0.25, 0.25, -2) along +z, the triangle (0,0,0),
    // (1,0,0), (0,1,0) gives u = v = 0.25 and t = 2. The caller's t is written only on a hit.
    const double tt = glm::dot(e2, q) * inv;
    if (tt < 0.0) return false;
    t = tt;
    return true;
}

}  // namespace wk
