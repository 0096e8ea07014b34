/*
 * Turns simple shapes into one indexed triangle mesh. Each primitive computes positions, outward
 * normals and UVs, passes them through vertex(), and joins the returned indices with triangle().
 * The transform, UV settings and skin binding are read as vertices are added, so they must be set
 * before the primitive they should affect. Primitives need not care about winding, because build()
 * corrects it from the normals when it copies the result out.
 */
#include "MeshBuilder.h"

#include "Image.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace wk::assetgen {

// Only the first joint index is set, since a default SkinWeights already puts its full weight on
// that slot.
void MeshBuilder::setJoint(int joint) {
    skin_ = [joint](const glm::vec3&) {
        SkinWeights w;
        w.joints[0] = joint;
        return w;
    };
}

glm::vec3 MeshBuilder::apply(const glm::vec3& p) const { return glm::vec3(transform_ * glm::vec4(p, 1.0f)); }

glm::vec3 MeshBuilder::applyNormal(const glm::vec3& n) const {
    // The inverse transpose keeps normals perpendicular to the surface under non-uniform scaling,
    // where the plain matrix would tilt them. It does not preserve length, hence the division
    // below.
    const glm::mat3 m = glm::transpose(glm::inverse(glm::mat3(transform_)));
    const glm::vec3 r = m * n;
    const float len = glm::length(r);
    return len > 0 ? r / len : glm::vec3(0, 1, 0);
}

// Projects the point along the normal's dominant axis; ties favour y, then x. With a unit of 100,
// the point (50, 200, 0) on a +z face gives (0.5, -2). Callers check that uvUnit_ is positive
// before calling, as it is the divisor. Inputs are untransformed, so moving a part does not slide
// its texture.
glm::vec2 MeshBuilder::planarUv(const glm::vec3& p, const glm::vec3& n) const {
    const glm::vec3 a = glm::abs(n);
    glm::vec2 uv;
    if (a.y >= a.x && a.y >= a.z) uv = {p.x, p.z};
    else if (a.x >= a.z) uv = {p.z, -p.y};
    else uv = {p.x, -p.y};
    return uv / uvUnit_;
}

// Every vertex goes through here, which keeps positions_, normals_, uvs_ and skins_ the same
// length and in the same order; build() relies on that.
std::uint32_t MeshBuilder::vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    const glm::vec3 wp = apply(p);
    positions_.push_back(wp);
    normals_.push_back(applyNormal(n));
    // A rectangle from (0, 0) to (0.5, 1) turns u = 1 into 0.5. UVs measured by unit can exceed 1
    // and so reach past the rectangle.
    uvs_.push_back(uvMin_ + uv * (uvMax_ - uvMin_));
    if (skin_) {
        skins_.push_back(skin_(wp));
        anySkin_ = true;
    } else {
        // A default entry holds the place of an unskinned vertex, so the weights of later vertices
        // stay aligned.
        skins_.push_back({});
    }
    return static_cast<std::uint32_t>(positions_.size() - 1);
}

// The indices must be ones vertex() returned, because build() uses them for lookups without a
// range check.
void MeshBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void MeshBuilder::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, bool twoSided) {
    // The first three corners decide the facing; listing them the other way round reverses the
    // normal.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const glm::vec3 pts[4] = {a, b, c, d};
    const glm::vec2 unitUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The second side gets its own four vertices, as a vertex holds only one normal. It is added
    // in the same corner order, and build() reverses its triangles.
    for (int side = 0; side < (twoSided ? 2 : 1); ++side) {
        const glm::vec3 sn = side == 0 ? n : -n;
        std::uint32_t v[4];
        for (int i = 0; i < 4; ++i) v[i] = vertex(pts[i], sn, uvUnit_ > 0 ? planarUv(pts[i], sn) : unitUv[i]);
        triangle(v[0], v[1], v[2]);
        triangle(v[0], v[2], v[3]);
    }
}

// Faces share no vertices, so each corner exists three times with different normals and the edges
// stay sharp.
void MeshBuilder::box(const glm::vec3& mn, const glm::vec3& mx) {
    struct Face {
        glm::vec3 n;
        int u, v;  // axes spanning the face
    };
    const Face faces[6] = {{{1, 0, 0}, 2, 1}, {{-1, 0, 0}, 2, 1}, {{0, 1, 0}, 0, 2},
                           {{0, -1, 0}, 0, 2}, {{0, 0, 1}, 0, 1}, {{0, 0, -1}, 0, 1}};
    for (const Face& f : faces) {
        glm::vec3 corner[4];
        // w is the axis the face looks along, and the sign of the normal picks the side: (-1, 0,
        // 0) gives w = 0 and fixed = mn.x.
        const int w = f.n.x != 0 ? 0 : (f.n.y != 0 ? 1 : 2);
        const float fixed = (f.n[w] > 0) ? mx[w] : mn[w];
        const float us[4] = {mn[f.u], mx[f.u], mx[f.u], mn[f.u]};
        const float vs[4] = {mn[f.v], mn[f.v], mx[f.v], mx[f.v]};
        std::uint32_t idx[4];
        for (int i = 0; i < 4; ++i) {
            corner[i][w] = fixed;
            corner[i][f.u] = us[i];
            corner[i][f.v] = vs[i];
            const glm::vec2 uv = uvUnit_ > 0 ? planarUv(corner[i], f.n)
                                             : glm::vec2((us[i] - mn[f.u]) / (mx[f.u] - mn[f.u]),
                                                         1.0f - (vs[i] - mn[f.v]) / (mx[f.v] - mn[f.v]));
            idx[i] = vertex(corner[i], f.n, uv);
        }
        triangle(idx[0], idx[1], idx[2]);
        triangle(idx[0], idx[2], idx[3]);
    }
}

void MeshBuilder::frustum(const glm::vec3& base, const glm::vec3& top, float r0, float r1, int segments, bool caps) {
    const glm::vec3 axis = top - base;
    const float height = glm::length(axis);
    if (height <= 0) return;
    const glm::vec3 y = axis / height;
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero. An upright frustum therefore uses the x axis.
    const glm::vec3 helper = std::fabs(y.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, y));
    const glm::vec3 z = glm::cross(x, y);
    // Tilts the side normal towards the narrower end. With r0 = 3, r1 = 1 and height 4 the slope
    // is 0.5, and (1, 0.5) is perpendicular to the side's direction (-2, 4).
    const float slope = (r0 - r1) / height;
    const float circumference = glm::two_pi<float>() * std::max(r0, r1);
    std::vector<std::uint32_t> ring0, ring1;
    // The loop runs to segments inclusive: the last column repeats the first position but carries
    // the final u, so the texture does not run backwards across the closing segment.
    for (int i = 0; i <= segments; ++i) {
        const float a = glm::two_pi<float>() * i / segments;
        const glm::vec3 dir = x * std::cos(a) + z * std::sin(a);
        const glm::vec3 n = glm::normalize(dir + y * slope);
        // Both rings use the wider radius, so u lines up from base to top. Radius 10 with a unit
        // of 20 gives about 3.14 repeats around.
        const float u = uvUnit_ > 0 ? circumference * i / segments / uvUnit_ : static_cast<float>(i) / segments;
        const float vTop = uvUnit_ > 0 ? height / uvUnit_ : 1.0f;
        ring0.push_back(vertex(base + dir * r0, n, {u, vTop}));
        ring1.push_back(vertex(top + dir * r1, n, {u, 0.0f}));
    }
    for (int i = 0; i < segments; ++i) {
        triangle(ring0[i], ring1[i], ring1[i + 1]);
        triangle(ring0[i], ring1[i + 1], ring0[i + 1]);
    }
    if (!caps) return;
    for (int end = 0; end < 2; ++end) {
        const float r = end == 0 ? r0 : r1;
        // An end with no radius is a point and needs no cap.
        if (r <= 0) continue;
        const glm::vec3 c = end == 0 ? base : top;
        const glm::vec3 n = end == 0 ? -y : y;
        // Caps have their own vertices with normals along the axis, which keeps the rim a hard
        // edge. Their UVs trace a circle within 0..1 even when a UV unit is set.
        const std::uint32_t centre = vertex(c, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= segments; ++i) {
            const float a = glm::two_pi<float>() * i / segments;
            rim.push_back(vertex(c + (x * std::cos(a) + z * std::sin(a)) * r, n,
                                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
        }
        for (int i = 0; i < segments; ++i) triangle(centre, rim[i], rim[i + 1]);
    }
}

void MeshBuilder::lathe(const glm::vec3& centre, const std::vector<glm::vec2>& profile, int segments) {
    if (profile.size() < 2) return;
    const std::size_t rows = profile.size();
    std::vector<std::vector<std::uint32_t>> grid(rows);
    for (std::size_t j = 0; j < rows; ++j) {
        // Profile tangent gives the normal in the (radial, y) plane.
        const glm::vec2 prev = profile[j == 0 ? 0 : j - 1], next = profile[j + 1 < rows ? j + 1 : j];
        const glm::vec2 t = next - prev;
        // Rotates the tangent by a quarter turn: an upward tangent (0, 1) gives the outward normal
        // (1, 0). Profiles must therefore run from bottom to top to face outwards. Coinciding
        // neighbours leave no tangent and fall back to straight outwards.
        glm::vec2 n2 = glm::length(t) > 0 ? glm::normalize(glm::vec2(t.y, -t.x)) : glm::vec2(1, 0);
        for (int i = 0; i <= segments; ++i) {
            const float a = glm::two_pi<float>() * i / segments;
            const glm::vec3 dir(std::cos(a), 0, std::sin(a));
            const glm::vec3 p = centre + dir * profile[j].x + glm::vec3(0, profile[j].y, 0);
            const glm::vec3 n = glm::normalize(dir * n2.x + glm::vec3(0, n2.y, 0));
            grid[j].push_back(vertex(p, n, {static_cast<float>(i) / segments, 1.0f - static_cast<float>(j) / (rows - 1)}));
        }
    }
    for (std::size_t j = 0; j + 1 < rows; ++j)
        for (int i = 0; i < segments; ++i) {
            triangle(grid[j][i], grid[j + 1][i], grid[j + 1][i + 1]);
            triangle(grid[j][i], grid[j + 1][i + 1], grid[j][i + 1]);
        }
}

void MeshBuilder::ellipsoid(const glm::vec3& c, const glm::vec3& radii, int segments, int rings, float bumps,
                            std::uint32_t seed, float latMinDeg, float latMaxDeg) {
    const float latMin = glm::radians(latMinDeg), latMax = glm::radians(latMaxDeg);
    std::vector<std::vector<std::uint32_t>> grid(rings + 1);
    for (int j = 0; j <= rings; ++j) {
        const float lat = latMin + (latMax - latMin) * j / rings;
        for (int i = 0; i <= segments; ++i) {
            // The modulo gives the last column exactly the first one's angle, so the seam closes
            // without a rounding gap.
            const float lon = glm::two_pi<float>() * (i % segments) / segments;
            const glm::vec3 dir(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            float scale = 1.0f;
            if (bumps > 0 && std::fabs(dir.y) < 0.999f) {
                // Sampling at half steps with a period of segments / 2 makes the noise repeat
                // after an even number of segments. Noise of 0.5 changes nothing; with bumps =
                // 0.1, noise of 0.8 gives a scale of 1.06.
                scale += bumps * (valueNoise(i % segments * 0.5f, j * 0.5f, segments / 2, seed) - 0.5f) * 2.0f;
            } else if (bumps > 0) {
                // At a pole all columns meet in one point, so the offset depends on the ring
                // alone; varying it by column would tear the tip apart.
                scale += bumps * (hashNoise(0, j, seed) - 0.5f);
            }
            const glm::vec3 p = c + dir * radii * scale;
            // This is the normal of the smooth ellipsoid, so bumps alter the outline but not the
            // shading normals. Dividing by the radii corrects for unequal axes.
            const glm::vec3 n = glm::normalize(dir / radii);
            grid[j].push_back(vertex(p, n, {static_cast<float>(i) / segments, 1.0f - static_cast<float>(j) / rings}));
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            triangle(grid[j][i], grid[j + 1][i], grid[j + 1][i + 1]);
            triangle(grid[j][i], grid[j + 1][i + 1], grid[j][i + 1]);
        }
}

void MeshBuilder::ellipsoidPatch(const glm::vec3& c, const glm::vec3& radii, int segments, int rings, float latMinDeg,
                                 float latMaxDeg, float lonMinDeg, float lonMaxDeg) {
    std::vector<std::vector<std::uint32_t>> grid(rings + 1);
    for (int j = 0; j <= rings; ++j) {
        const float lat = glm::radians(latMinDeg + (latMaxDeg - latMinDeg) * j / rings);
        for (int i = 0; i <= segments; ++i) {
            // The columns span an open range, so there is no wrap-around: 80 to 100 degrees in 4
            // segments gives 80, 85, 90, 95 and 100.
            const float lon = glm::radians(lonMinDeg + (lonMaxDeg - lonMinDeg) * i / segments);
            const glm::vec3 dir(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            grid[j].push_back(vertex(c + dir * radii, glm::normalize(dir / radii),
                                     {static_cast<float>(i) / segments, 1.0f - static_cast<float>(j) / rings}));
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            triangle(grid[j][i], grid[j + 1][i], grid[j + 1][i + 1]);
            triangle(grid[j][i], grid[j + 1][i + 1], grid[j][i + 1]);
        }
}

void MeshBuilder::torus(const glm::vec3& c, const glm::vec3& axis, float radius, float tube, int segments, int sides) {
    const glm::vec3 a = glm::normalize(axis);
    const glm::vec3 helper = std::fabs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, a));
    const glm::vec3 z = glm::cross(x, a);
    std::vector<std::vector<std::uint32_t>> grid(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        const float t = glm::two_pi<float>() * i / segments;
        const glm::vec3 radial = x * std::cos(t) + z * std::sin(t);
        for (int k = 0; k <= sides; ++k) {
            const float s = glm::two_pi<float>() * k / sides;
            // The tube angle s starts at the outer edge. With radius 1.5 and tube 0.3, s = 0 lies
            // 1.8 from the centre and half a turn later 1.2.
            const glm::vec3 n = radial * std::cos(s) + a * std::sin(s);
            grid[i].push_back(vertex(c + radial * radius + n * tube, n,
                                     {static_cast<float>(i) / segments, static_cast<float>(k) / sides}));
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int k = 0; k < sides; ++k) {
            triangle(grid[i][k], grid[i + 1][k], grid[i + 1][k + 1]);
            triangle(grid[i][k], grid[i + 1][k + 1], grid[i][k + 1]);
        }
}

// Flips normals only; build() then finds the triangles facing against them and reverses those.
// Take firstVertex from vertexCount() before adding the shapes to invert.
void MeshBuilder::invertSince(std::size_t firstVertex) {
    for (std::size_t i = firstVertex; i < normals_.size(); ++i) normals_[i] = -normals_[i];
}

// Copies the data and leaves the builder unchanged, so a later call also includes everything added
// earlier.
Geometry MeshBuilder::build(const std::string& name) const {
    Geometry g;
    g.name = name;
    g.positions = positions_;
    g.normals = normals_;
    g.uv0 = uvs_;
    g.indices.reserve(indices_.size());
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        const glm::vec3 geometric = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        const glm::vec3 average = normals_[a] + normals_[b] + normals_[c];
        // Only the sign matters, so the normals are summed without averaging. Corners (0,0,0),
        // (1,0,0), (0,1,0) have the cross product (0,0,1); normals of (0,0,-1) give -3, and b and
        // c swap. This also corrects triangles mirrored by the transform.
        if (glm::dot(geometric, average) < 0) std::swap(b, c);
        g.indices.insert(g.indices.end(), {a, b, c});
    }
    // One skinned vertex is enough to write joints and weights for the whole mesh; without any,
    // both lists stay empty.
    if (anySkin_) {
        for (const SkinWeights& s : skins_) {
            g.joints.emplace_back(s.joints[0], s.joints[1], s.joints[2], s.joints[3]);
            glm::vec4 w(s.weights[0], s.weights[1], s.weights[2], s.weights[3]);
            const float sum = w.x + w.y + w.z + w.w;
            // Scales weights to a sum of 1, so 2, 2, 0, 0 becomes 0.5, 0.5, 0, 0. If the sum is
            // not positive, the first joint takes everything.
            g.weights.push_back(sum > 0 ? w / sum : glm::vec4(1, 0, 0, 0));
        }
    }
    return g;
}

}  // namespace wk::assetgen
