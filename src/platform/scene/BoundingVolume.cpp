/*
 * Builds local bounds as nothing, a sphere or a box, carries them into another frame as an AABB
 * and tests rays against them. The sphere and box builders both fill centre, radius and corners,
 * so readers of those fields need not branch on the kind. The fits reduce their points to these
 * builders, with fitSphere taking its centre from fitBox.
 */
#include "platform/scene/BoundingVolume.h"

#include <algorithm>
#include <cmath>

namespace wk {

BoundingVolume BoundingVolume::sphere(const glm::dvec3& centre, double radius) {
    BoundingVolume b;
    b.kind_ = Kind::Sphere;
    b.centre_ = centre;
    b.radius_ = radius;
    b.min_ = centre - glm::dvec3(radius);
    b.max_ = centre + glm::dvec3(radius);
    return b;
}

BoundingVolume BoundingVolume::box(const glm::dvec3& min, const glm::dvec3& max) {
    BoundingVolume b;
    b.kind_ = Kind::Box;
    // Sorting per axis accepts the two corners in either order: (2, 0, 0) and (0, 1, 1) become (0,
    // 0, 0) and (2, 1, 1).
    b.min_ = glm::min(min, max);
    b.max_ = glm::max(min, max);
    b.centre_ = (b.min_ + b.max_) * 0.5;
    // Half the diagonal, so the sphere reaches the corners: (0, 0, 0) to (2, 4, 4) has centre (1,
    // 2, 2) and radius 3.
    b.radius_ = glm::length(b.max_ - b.centre_);
    return b;
}

BoundingVolume BoundingVolume::fitBox(const glm::vec3* points, std::size_t count) {
    if (count == 0) return none();
    glm::dvec3 lo(points[0]), hi(points[0]);
    for (std::size_t i = 1; i < count; ++i) {
        lo = glm::min(lo, glm::dvec3(points[i]));
        hi = glm::max(hi, glm::dvec3(points[i]));
    }
    return box(lo, hi);
}

BoundingVolume BoundingVolume::fitSphere(const glm::vec3* points, std::size_t count) {
    if (count == 0) return none();
    const BoundingVolume b = fitBox(points, count);
    // Measuring the points gives a tighter sphere than the box radius when no point lies in a
    // corner: six points one unit out along the axes give 1, not 1.73.
    double r2 = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::dvec3 d = glm::dvec3(points[i]) - b.centre_;
        r2 = std::max(r2, glm::dot(d, d));
    }
    return sphere(b.centre_, std::sqrt(r2));
}

void BoundingVolume::transformedAabb(const glm::dmat4& m, glm::dvec3& outMin,
                                     glm::dvec3& outMax) const {
    if (kind_ == Kind::None) {
        outMin = outMax = glm::dvec3(m[3]);
        return;
    }
    if (kind_ == Kind::Sphere) {
        // A sphere under scale: the largest axis scale bounds it.
        const double s = std::max({glm::length(glm::dvec3(m[0])), glm::length(glm::dvec3(m[1])),
                                   glm::length(glm::dvec3(m[2]))});
        const glm::dvec3 c(m * glm::dvec4(centre_, 1.0));
        outMin = c - glm::dvec3(radius_ * s);
        outMax = c + glm::dvec3(radius_ * s);
        return;
    }
    // Box: centre plus |M| * half extents is the AABB of the eight transformed corners.
    const glm::dvec3 c(m * glm::dvec4(centre_, 1.0));
    const glm::dvec3 h = (max_ - min_) * 0.5;
    glm::dvec3 e(0.0);
    for (int col = 0; col < 3; ++col) {
        // Absolute values stop opposite signs from cancelling. Half extents (1, 1, 1) turned 45
        // degrees about z give (1.41, 1.41, 1).
        for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * h[col];
    }
    outMin = c - e;
    outMax = c + e;
}

bool BoundingVolume::rayTest(const glm::dvec3& origin, const glm::dvec3& dir, double& t) const {
    if (kind_ == Kind::None) return false;
    if (kind_ == Kind::Sphere) {
        const glm::dvec3 oc = origin - centre_;
        const double a = glm::dot(dir, dir);
        if (a == 0.0) return false;
        // Roots of a*t*t + 2*b*t + c = 0, with the factor 2 cancelled out. Unit sphere at the
        // origin, ray from (0, 0, -5) along (0, 0, 2): a = 4, b = -10, c = 24, disc = 4, so t0 = 2
        // and t1 = 3, in multiples of dir.
        const double b = glm::dot(oc, dir);
        const double c = glm::dot(oc, oc) - radius_ * radius_;
        const double disc = b * b - a * c;
        if (disc < 0.0) return false;
        const double sq = std::sqrt(disc);
        const double t0 = (-b - sq) / a;
        const double t1 = (-b + sq) / a;
        if (t1 < 0.0) return false;
        t = t0 >= 0.0 ? t0 : t1;
        return true;
    }
    double tNear = -INFINITY, tFar = INFINITY;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its faces, so only the origin decides;
        // dividing could give 0 / 0.
        if (dir[i] == 0.0) {
            if (origin[i] < min_[i] || origin[i] > max_[i]) return false;
            continue;
        }
        double ta = (min_[i] - origin[i]) / dir[i];
        double tb = (max_[i] - origin[i]) / dir[i];
        if (ta > tb) std::swap(ta, tb);
        // The ray is inside the box where its three slab intervals overlap, so the latest entry
        // and the earliest exit count. An empty overlap is a miss and leaves t unwritten.
        tNear = std::max(tNear, ta);
        tFar = std::min(tFar, tb);
        if (tNear > tFar) return false;
    }
    if (tFar < 0.0) return false;
    t = tNear >= 0.0 ? tNear : tFar;
    return true;
}

}  // namespace wk
