#pragma once

namespace wk {

struct Point2D {
    double x = 0.0;
    double y = 0.0;
};

struct Rect2D {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    bool isEmpty() const { return width <= 0.0 || height <= 0.0; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(Point2D p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Union that treats an empty rectangle as nothing.
    Rect2D united(const Rect2D& o) const;
};

// 2D affine matrix: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// A * B applies B first, then A, so a node's stage matrix is parentMatrix * localMatrix.
class Matrix2D {
public:
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    Matrix2D() = default;
    Matrix2D(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static Matrix2D identity() { return {}; }
    static Matrix2D translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix2D scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix2D rotationDegrees(double degrees);
    // Scale, then rotate, then translate: the transform of a display node.
    static Matrix2D compose(double x, double y, double scaleX, double scaleY, double rotationDegrees);

    Matrix2D operator*(const Matrix2D& rhs) const;
    Point2D apply(Point2D p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Bounding box of the transformed rectangle.
    Rect2D applyToRect(const Rect2D& r) const;
    double determinant() const { return a * d - b * c; }
    // The identity when the matrix cannot be inverted.
    Matrix2D inverted() const;
    bool invertible() const;
};

}  // namespace wk
