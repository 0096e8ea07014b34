#pragma once

#include "platform/scene/Geometry.h"

#include <memory>

namespace wk {

// Primitive geometries, each one sub-geometry with normals, tangents and uv0. Front faces wind
// clockwise seen from the front (the face normal is cross(b - a, c - a) in this left-handed
// frame), matching the assets.
class Primitives {
public:
    // A width x height plane centred on the origin. Upright planes lie in x-y facing -z (seen
    // from a camera on -z); others lie in x-z facing +y. uv (0, 0) is the top-left / far-left
    // corner; uv scales multiply the coordinates (repeat).
    static std::unique_ptr<Geometry> plane(double width, double height, int segmentsW = 1,
                                           int segmentsH = 1, bool upright = true,
                                           bool doubleSided = false, double uvScaleU = 1.0,
                                           double uvScaleV = 1.0);
    static std::unique_ptr<Geometry> cube(double width, double height, double depth);
    static std::unique_ptr<Geometry> sphere(double radius, int segmentsW = 32, int segmentsH = 32);
    // Centred on the origin along y: base at -height / 2, apex (or top) at +height / 2.
    static std::unique_ptr<Geometry> cone(double radius, double height, int segments = 16);
    static std::unique_ptr<Geometry> cylinder(double radius, double height, int segments = 16);
    // A unit quad from corner positions (top-left, top-right, bottom-right, bottom-left) with
    // uv (0,0), (1,0), (1,1), (0,1), triangles (0,1,2) and (0,2,3), normal (0,0,-1), tangent
    // (1,0,0). The anchored quads are built from this.
    static std::unique_ptr<Geometry> quad(const float (&corners)[4][3]);
    // (-0.5..0.5) x (0..1), anchored at its bottom centre.
    static std::unique_ptr<Geometry> bottomCentreQuad();
    // (0..1) x (0..1), anchored at its bottom-left corner.
    static std::unique_ptr<Geometry> bottomLeftQuad();
    // (-1..0) x (0..1), anchored at its bottom-right corner.
    static std::unique_ptr<Geometry> bottomRightQuad();
    // A cube seen from inside (sky box): faces wind toward the centre.
    static std::unique_ptr<Geometry> skyBox(double size);
};

}  // namespace wk
