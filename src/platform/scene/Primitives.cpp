/*
 * Builds ready-made geometries, mostly by sampling position functions into vertex grids. addGrid
 * appends vertices and triangles to a part, and finish then winds the triangles to agree with
 * their normals and commits. Builders that end in finish can therefore emit triangles in either
 * winding, but their normals must be right. quad goes its own way: it writes indices, normals and
 * tangents directly and commits without the winding step.
 */
#include "platform/scene/Primitives.h"

#include "platform/scene/Geometry.h"

#include <cmath>
#include <utility>

namespace wk {

namespace {

constexpr double kPi = 3.14159265358979323846;

using Vec3 = glm::vec3;

// Callers may pass a normal of any length except zero, as it is normalised here; roundSolid relies
// on this for its tilted sides.
void addVertex(SubGeometry& g, const glm::dvec3& p, const glm::dvec3& n, double u, double v) {
    g.positions.emplace_back(p);
    g.normals.emplace_back(glm::normalize(n));
    g.uv0.emplace_back(static_cast<float>(u), static_cast<float>(v));
}

void addTriangle(SubGeometry& g, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    g.indices.insert(g.indices.end(), {a, b, c});
}

// Primitives are built from vertex normals; each triangle is then wound so that its face normal
// cross(b - a, c - a) agrees with them (clockwise seen from the front).
void windToNormals(SubGeometry& g) {
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const Vec3& a = g.positions[g.indices[i]];
        const Vec3& b = g.positions[g.indices[i + 1]];
        const Vec3& c = g.positions[g.indices[i + 2]];
        const Vec3 face = glm::cross(b - a, c - a);
        // Only the sign of the dot product counts, so the sum needs no normalising. An upright
        // plane's first triangle has face (0, 0, -1): front normals sum to (0, 0, -3), the dot is
        // 3 and it stays; back normals give -3 and two corners swap. Zero-area triangles give 0
        // and stay as they are.
        const Vec3 n = g.normals[g.indices[i]] + g.normals[g.indices[i + 1]] + g.normals[g.indices[i + 2]];
        if (glm::dot(face, n) < 0.0f) std::swap(g.indices[i + 1], g.indices[i + 2]);
    }
}

// A (segU + 1) x (segV + 1) vertex grid from a position function; cells split (0,0)-(1,1).
template <class F>
void addGrid(SubGeometry& g, int segU, int segV, double uScale, double vScale, F&& at) {
    // Indices start after the vertices already in the part, so several grids can share it: the
    // second face of a box starts at vertex 4. Both segment counts must be at least 1, since they
    // are divisors below.
    const auto base = static_cast<std::uint32_t>(g.positions.size());
    for (int j = 0; j <= segV; ++j) {
        for (int i = 0; i <= segU; ++i) {
            glm::dvec3 p, n;
            at(static_cast<double>(i) / segU, static_cast<double>(j) / segV, p, n);
            addVertex(g, p, n, uScale * i / segU, vScale * j / segV);
        }
    }
    const auto row = static_cast<std::uint32_t>(segU + 1);
    for (int j = 0; j < segV; ++j) {
        for (int i = 0; i < segU; ++i) {
            // With segU = 2 a row has 3 vertices, so cell i = 1, j = 1 has tl = base + 4 and
            // yields, relative to base, the triangles (4, 5, 8) and (4, 8, 7).
            const std::uint32_t tl = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            addTriangle(g, tl, tl + 1, tl + row + 1);
            addTriangle(g, tl, tl + row + 1, tl + row);
        }
    }
}

std::unique_ptr<Geometry> finish(std::unique_ptr<Geometry> geometry) {
    // Winding comes first so that the commit works on the final index order.
    for (std::size_t i = 0; i < geometry->partCount(); ++i) windToNormals(geometry->part(i));
    geometry->commit(false, true);
    return geometry;
}

std::unique_ptr<Geometry> box(double w, double h, double d, bool inward) {
    auto geometry = std::make_unique<Geometry>();
    SubGeometry& g = geometry->addPart();
    const glm::dvec3 half(w * 0.5, h * 0.5, d * 0.5);
    // Each face: its normal and two in-plane axes (u to the right, v downward seen from outside).
    const glm::dvec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const auto& f : faces) {
        const glm::dvec3 n = f[0], u = f[1], v = f[2];
        // Turning the normals is enough for an inward box: the positions stay the same, and
        // windToNormals later flips the triangles to match.
        const glm::dvec3 shown = inward ? -n : n;
        addGrid(g, 1, 1, 1.0, 1.0, [&](double s, double t, glm::dvec3& p, glm::dvec3& nn) {
            // The sum runs over a cube from -1 to 1, which half then scales per axis. For a 4 x 2
            // x 6 box the +x face starts at (1, 1, -1) * (2, 1, 3) = (2, 1, -3).
            p = (n + u * (2.0 * s - 1.0) + v * (2.0 * t - 1.0)) * half;
            nn = shown;
        });
    }
    return finish(std::move(geometry));
}

}  // namespace

// An upright plane lies in xy and faces -z; otherwise it lies in xz and faces +y. Segment counts
// below 1 are raised to 1. The UV scales are repeat counts, so 4 makes u run from 0 to 4. A
// double-sided plane gets a second grid with its own vertices, because the two sides need opposite
// normals.
std::unique_ptr<Geometry> Primitives::plane(double width, double height, int segmentsW, int segmentsH,
                                            bool upright, bool doubleSided, double uvScaleU,
                                            double uvScaleV) {
    auto geometry = std::make_unique<Geometry>();
    SubGeometry& g = geometry->addPart();
    segmentsW = std::max(1, segmentsW);
    segmentsH = std::max(1, segmentsH);
    const auto at = [&](bool back) {
        // back is captured by value because the outer lambda's parameter is gone by the time
        // addGrid calls the inner one.
        return [&, back](double s, double t, glm::dvec3& p, glm::dvec3& n) {
            const double x = (s - 0.5) * width;
            const double y = (0.5 - t) * height;
            if (upright) {
                p = {x, y, 0.0};
                n = {0.0, 0.0, back ? 1.0 : -1.0};
            } else {
                p = {x, 0.0, y};
                n = {0.0, back ? -1.0 : 1.0, 0.0};
            }
        };
    };
    addGrid(g, segmentsW, segmentsH, uvScaleU, uvScaleV, at(false));
    if (doubleSided) addGrid(g, segmentsW, segmentsH, uvScaleU, uvScaleV, at(true));
    return finish(std::move(geometry));
}

std::unique_ptr<Geometry> Primitives::cube(double width, double height, double depth) {
    return box(width, height, depth, false);
}

std::unique_ptr<Geometry> Primitives::skyBox(double size) { return box(size, size, size, true); }

std::unique_ptr<Geometry> Primitives::sphere(double radius, int segmentsW, int segmentsH) {
    auto geometry = std::make_unique<Geometry>();
    SubGeometry& g = geometry->addPart();
    addGrid(g, std::max(3, segmentsW), std::max(2, segmentsH), 1.0, 1.0,
            [&](double s, double t, glm::dvec3& p, glm::dvec3& n) {
                // u runs around from +z toward -x (left to right seen from outside).
                const double theta = t * kPi;
                const double phi = s * 2.0 * kPi;
                // Already unit length, so scaling by radius gives the position. At s = 0.25, t =
                // 0.5 both angles are 90 degrees and n is (-1, 0, 0). The columns at s = 0 and s =
                // 1 coincide in space but carry u = 0 and u = 1, which lets the texture close at
                // the seam.
                n = {-std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
                p = n * radius;
            });
    // The poles' zero-area triangles stay; they draw nothing and keep the grid regular.
    return finish(std::move(geometry));
}

namespace {
std::unique_ptr<Geometry> roundSolid(double radius, double height, int segments, bool cone) {
    auto geometry = std::make_unique<Geometry>();
    SubGeometry& g = geometry->addPart();
    segments = std::max(3, segments);
    const double h2 = height * 0.5;
    const double topRadius = cone ? 0.0 : radius;
    // A cone of radius 1 and height 2 has slope 0.5, so its side normal is (1, 0.5) outward and
    // up, at right angles to the side; a cylinder has 0. The height must not be zero.
    const double slope = (radius - topRadius) / height;  // normal tilt upward
    addGrid(g, segments, 1, 1.0, 1.0, [&](double s, double t, glm::dvec3& p, glm::dvec3& n) {
        const double phi = s * 2.0 * kPi;
        const glm::dvec3 dir(-std::sin(phi), 0.0, std::cos(phi));
        // With one vertical segment t is exactly 0 or 1, so the test just picks the top or bottom
        // ring. A cone's top ring collapses to one point but keeps a separate normal per segment.
        const double r = t < 0.5 ? topRadius : radius;
        p = dir * r + glm::dvec3(0.0, t < 0.5 ? h2 : -h2, 0.0);
        n = dir + glm::dvec3(0.0, slope, 0.0);
    });
    // A fan around a centre vertex, with its own rim vertices so that the flat normal does not mix
    // with the side's. The last rim vertex repeats the first, so the triangle loop needs no
    // wrap-around: with 3 segments the last triangle is centre, centre + 3, centre + 4.
    const auto cap = [&](double y, double ny) {
        const auto centre = static_cast<std::uint32_t>(g.positions.size());
        addVertex(g, {0.0, y, 0.0}, {0.0, ny, 0.0}, 0.5, 0.5);
        for (int k = 0; k <= segments; ++k) {
            const double phi = 2.0 * kPi * k / segments;
            addVertex(g, {-std::sin(phi) * radius, y, std::cos(phi) * radius}, {0.0, ny, 0.0},
                      0.5 - 0.5 * std::sin(phi), 0.5 + 0.5 * std::cos(phi));
        }
        for (int k = 0; k < segments; ++k) {
            addTriangle(g, centre, centre + 1 + static_cast<std::uint32_t>(k), centre + 2 + static_cast<std::uint32_t>(k));
        }
    };
    cap(-h2, -1.0);
    if (!cone) cap(h2, 1.0);
    return finish(std::move(geometry));
}
}  // namespace

std::unique_ptr<Geometry> Primitives::cone(double radius, double height, int segments) {
    return roundSolid(radius, height, segments, true);
}

std::unique_ptr<Geometry> Primitives::cylinder(double radius, double height, int segments) {
    return roundSolid(radius, height, segments, false);
}

// Corners go top left, top right, bottom right, bottom left, to match the UVs. Nothing corrects
// the winding here, so this order, seen from -z, is what makes the triangles agree with the fixed
// -z normal.
std::unique_ptr<Geometry> Primitives::quad(const float (&corners)[4][3]) {
    auto geometry = std::make_unique<Geometry>();
    SubGeometry& g = geometry->addPart();
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        g.positions.emplace_back(corners[i][0], corners[i][1], corners[i][2]);
        g.uv0.emplace_back(uv[i][0], uv[i][1]);
        g.normals.emplace_back(0.0f, 0.0f, -1.0f);
        g.tangents.emplace_back(1.0f, 0.0f, 0.0f);
    }
    g.indices = {0, 1, 2, 0, 2, 3};
    geometry->commit();
    return geometry;
}

// The origin is the middle of the bottom edge, so scaling or turning the quad about it keeps that
// point in place.
std::unique_ptr<Geometry> Primitives::bottomCentreQuad() {
    const float c[4][3] = {{-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}};
    return quad(c);
}

std::unique_ptr<Geometry> Primitives::bottomLeftQuad() {
    const float c[4][3] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    return quad(c);
}

// Spans x from -1 to 0, so the quad extends left from its origin.
std::unique_ptr<Geometry> Primitives::bottomRightQuad() {
    const float c[4][3] = {{-1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {-1, 0, 0}};
    return quad(c);
}

}  // namespace wk
