/*
 * Works out squared distances between points, segments and oriented boxes, and whether two boxes
 * overlap, without keeping any state. Box distances first move the query into the box's own frame,
 * where localBoxDistance2 handles each axis separately. Results stay squared so that callers can
 * compare them with a squared radius and skip the root.
 */
#include "platform/collision/CollisionGeometry.h"

#include <algorithm>
#include <cmath>

namespace wk {

namespace {

// Sums the squared overshoot on each axis; a point inside or on the box gives 0. For half extents
// (1, 1, 1) and local point (3, 0, 2) the overshoots are 2, none and 1, giving 5.
double localBoxDistance2(const glm::dvec3& local, const glm::dvec3& half) {
    double d2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double excess = std::abs(local[i]) - half[i];
        if (excess > 0.0) d2 += excess * excess;
    }
    return d2;
}

}  // namespace

double CollisionGeometry::pointSegmentDistance2(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b) {
    const glm::dvec3 ab = b - a;
    const double len2 = glm::dot(ab, ab);
    // t is the projection of p along the segment, 0 at a and 1 at b. A zero-length segment would
    // divide by zero, so it is treated as the point a.
    double t = len2 > 0.0 ? glm::dot(p - a, ab) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const glm::dvec3 d = p - (a + t * ab);
    return glm::dot(d, d);
}

double CollisionGeometry::segmentSegmentDistance2(const glm::dvec3& p0, const glm::dvec3& p1, const glm::dvec3& q0,
                                                  const glm::dvec3& q1) {
    // Closest points of two segments, degenerate ones included.
    const glm::dvec3 d1 = p1 - p0;
    const glm::dvec3 d2 = q1 - q0;
    const glm::dvec3 r = p0 - q0;
    const double a = glm::dot(d1, d1);
    const double e = glm::dot(d2, d2);
    const double f = glm::dot(d2, r);
    // Compared with squared lengths, so a segment shorter than about 1e-9 is treated as a point.
    constexpr double kTiny = 1e-18;
    double s = 0.0;
    double t = 0.0;
    if (a <= kTiny && e <= kTiny) {
        return glm::dot(r, r);
    }
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = glm::dot(d1, d2);
            const double denom = a * e - b * b;
            // Parallel segments make denom vanish; any s will do as a start, so 0 is taken and the
            // steps below correct it. For (0,0,0)-(4,0,0) and (2,3,0)-(6,3,0), t comes out as
            // -0.5, is set to 0, and s becomes 0.5, giving a squared distance of 9.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            // Once t is pinned to an end of the second segment, the earlier s is no longer the
            // best, so it is solved again for that end.
            if (t < 0.0) {
                t = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1.0) {
                t = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    const glm::dvec3 d = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(d, d);
}

double CollisionGeometry::pointBoxDistance2(const glm::dvec3& p, const glm::dvec3& centre, const glm::dmat3& axes,
                                            const glm::dvec3& half) {
    // The transpose undoes the rotation only because the axes are perpendicular unit vectors; a
    // scaled matrix would give wrong distances.
    return localBoxDistance2(glm::transpose(axes) * (p - centre), half);
}

double CollisionGeometry::segmentBoxDistance2(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& centre,
                                              const glm::dmat3& axes, const glm::dvec3& half) {
    const glm::dmat3 toLocal = glm::transpose(axes);
    const glm::dvec3 la = toLocal * (a - centre);
    const glm::dvec3 lb = toLocal * (b - centre);
    // The squared distance to a convex set is convex along the segment: a golden-section
    // search finds its minimum.
    constexpr double kInvPhi = 0.6180339887498949;
    double lo = 0.0;
    double hi = 1.0;
    double x1 = hi - kInvPhi * (hi - lo);
    double x2 = lo + kInvPhi * (hi - lo);
    double f1 = localBoxDistance2(la + (lb - la) * x1, half);
    double f2 = localBoxDistance2(la + (lb - la) * x2, half);
    // Each round reuses one sample and shrinks the bracket to about 0.618 of its width, so 80
    // rounds reach the limit of double precision. A sample of 0 ends the search, as no distance is
    // smaller.
    for (int i = 0; i < 80 && f1 > 0.0 && f2 > 0.0; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = localBoxDistance2(la + (lb - la) * x1, half);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = localBoxDistance2(la + (lb - la) * x2, half);
        }
    }
    // The samples lie inside the bracket and only approach its ends, so both endpoints are
    // measured directly.
    return std::min({f1, f2, localBoxDistance2(la, half), localBoxDistance2(lb, half)});
}

bool CollisionGeometry::boxesOverlap(const glm::dvec3& ca, const glm::dmat3& axesA, const glm::dvec3& halfA,
                                     const glm::dvec3& cb, const glm::dmat3& axesB, const glm::dvec3& halfB) {
    const glm::dvec3 d = cb - ca;
    // Compares the centre distance along the axis with the sum of both boxes' projected half
    // sizes. The axis need not be unit length, because both sides scale with it alike. Strict
    // comparison makes contact an overlap: half sizes 1 and 1 with centres 2 apart give 2 > 2,
    // which is false.
    auto separated = [&](const glm::dvec3& axis) {
        const double len2 = glm::dot(axis, axis);
        if (len2 < 1e-18) return false;  // parallel edges: covered by the face axes
        double ra = 0.0;
        double rb = 0.0;
        for (int i = 0; i < 3; ++i) {
            ra += halfA[i] * std::abs(glm::dot(axesA[i], axis));
            rb += halfB[i] * std::abs(glm::dot(axesB[i], axis));
        }
        return std::abs(glm::dot(d, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(axesA[i]) || separated(axesB[i])) return false;
    }
    // Boxes that meet edge to edge can be apart with no face axis showing it, so the nine edge
    // cross products are tested as well.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (separated(glm::cross(axesA[i], axesB[j]))) return false;
        }
    }
    return true;
}

}  // namespace wk
