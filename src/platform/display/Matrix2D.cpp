/*
 * Affine transform and rectangle arithmetic that places nodes, measures them and maps points back
 * into their space. compose builds a node's matrix, operator* chains it with its ancestors', and
 * inverted undoes the result.
 */
#include "platform/display/Matrix2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wk {

Rect2D Rect2D::united(const Rect2D& o) const {
    // Only a rectangle without width and height is ignored, a narrower test than isEmpty(), so a
    // flat horizontal line still widens the union.
    if (o.width <= 0.0 && o.height <= 0.0) return *this;
    if (width <= 0.0 && height <= 0.0) return o;
    const double l = std::min(x, o.x);
    const double t = std::min(y, o.y);
    const double r = std::max(right(), o.right());
    const double btm = std::max(bottom(), o.bottom());
    return {l, t, r - l, btm - t};
}

Matrix2D Matrix2D::rotationDegrees(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(r);
    const double sn = std::sin(r);
    return {cs, sn, -sn, cs, 0.0, 0.0};
}

Matrix2D Matrix2D::compose(double x, double y, double scaleX, double scaleY, double rotationDegrees) {
    if (rotationDegrees == 0.0) return {scaleX, 0.0, 0.0, scaleY, x, y};
    const double r = rotationDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(r);
    const double sn = std::sin(r);
    // Scale 2, 3 at 90 degrees gives about {0, 2, -3, 0}: the point (1,0) lands 2 below the
    // origin, a clockwise turn.
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

Matrix2D Matrix2D::operator*(const Matrix2D& m) const {
    return {a * m.a + c * m.b,
            b * m.a + d * m.b,
            a * m.c + c * m.d,
            b * m.c + d * m.d,
            a * m.tx + c * m.ty + tx,
            b * m.tx + d * m.ty + ty};
}

Rect2D Matrix2D::applyToRect(const Rect2D& r) const {
    // All four corners are needed, since rotation can make any of them the extreme one.
    const Point2D p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                          apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rt = p[0].x, bt = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rt = std::max(rt, q.x);
        bt = std::max(bt, q.y);
    }
    return {l, t, rt - l, bt - t};
}

bool Matrix2D::invertible() const {
    const double det = determinant();
    // The finite check also rejects NaN and infinite determinants.
    return std::isfinite(det) && std::abs(det) > 1e-300;
}

Matrix2D Matrix2D::inverted() const {
    if (!invertible()) return {};
    const double inv = 1.0 / determinant();
    const double ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
    // The translation is the inverted linear part applied to (tx, ty), negated. Scale 2 with tx 10
    // gives 0.5 and -5, so 10 maps back to 0.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace wk
