/*
 * Builds a face mask mesh that lies just in front of the head ellipsoid, from a fixed table of
 * texture coordinates. FaceMask::build places each layout point on the curve, triangulates the
 * same points in texture space and hands both to MeshBuilder. The table index is the vertex
 * identity throughout: anchor groups, nose lifts and triangles all refer to it, so the order of
 * the table must not change on its own.
 */
#include "FaceMask.h"

#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace wk::assetgen {

namespace {

// The unit square of the layout becomes a square with this side. At hip height 100 it is 27 wide,
// and with the top at 19 it reaches down to -8.
constexpr float kFaceHeight = 0.27f;  // F, in hip heights
constexpr float kFaceTop = 0.19f;     // y of v = 0 above the head joint, in hip heights

struct Tri {
    int a, b, c;
};

// The sign of the determinant depends on the triangle's winding, so it is read against the
// orientation. For (0,0), (1,0), (0,1) and the point (0.25, 0.25) both are positive, meaning
// inside. A point exactly on the circle counts as outside.
bool inCircumcircle(const std::vector<glm::dvec2>& p, const Tri& t, const glm::dvec2& q) {
    const glm::dvec2 a = p[t.a] - q, b = p[t.b] - q, c = p[t.c] - q;
    const double det = (a.x * a.x + a.y * a.y) * (b.x * c.y - c.x * b.y) -
                       (b.x * b.x + b.y * b.y) * (a.x * c.y - c.x * a.y) +
                       (c.x * c.x + c.y * c.y) * (a.x * b.y - b.x * a.y);
    const double orient = (p[t.b].x - p[t.a].x) * (p[t.c].y - p[t.a].y) - (p[t.b].y - p[t.a].y) * (p[t.c].x - p[t.a].x);
    return orient > 0 ? det > 0 : det < 0;
}

// Bowyer-Watson triangulation of the layout; deterministic for a fixed point order.
std::vector<Tri> delaunay(std::vector<glm::dvec2> pts) {
    const int n = static_cast<int>(pts.size());
    // Three far points form a triangle around the whole unit square, so each inserted point falls
    // inside an existing triangle. They are appended after the real ones, which keeps the layout
    // indices valid.
    pts.push_back({-10, -10});
    pts.push_back({10, -10});
    pts.push_back({0.5, 20});
    std::vector<Tri> tris = {{n, n + 1, n + 2}};
    for (int i = 0; i < n; ++i) {
        std::vector<Tri> bad, keep;
        for (const Tri& t : tris) (inCircumcircle(pts, t, pts[i]) ? bad : keep).push_back(t);
        std::vector<std::pair<int, int>> edges;
        for (const Tri& t : bad) {
            for (auto e : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
                bool shared = false;
                for (const Tri& o : bad) {
                    if (&o == &t) continue;
                    const int oe[3][2] = {{o.a, o.b}, {o.b, o.c}, {o.c, o.a}};
                    for (const auto& x : oe)
                        if ((x[0] == e.first && x[1] == e.second) || (x[0] == e.second && x[1] == e.first)) shared = true;
                }
                // An edge found in two removed triangles lies inside the hole; only its outline is
                // joined to the new point. Two triangles with a common edge leave four outline
                // edges and so give four new triangles.
                if (!shared) edges.push_back(e);
            }
        }
        for (auto [a, b] : edges) keep.push_back({a, b, i});
        tris = std::move(keep);
    }
    std::vector<Tri> out;
    // Triangles that still use one of the three helper points lie outside the layout and are
    // dropped.
    for (const Tri& t : tris)
        if (t.a < n && t.b < n && t.c < n) out.push_back(t);
    return out;
}

}  // namespace

const std::array<glm::vec2, FaceMask::kVertexCount>& FaceMask::layout() {
    static const std::array<glm::vec2, kVertexCount> uv = {{
        {0.56f, 0.78f},  {0.50f, 0.79f},  {0.45f, 0.745f}, {0.50f, 0.70f},  {0.38f, 0.73f},  {0.50f, 1.0f},
        {0.42f, 0.91f},  {0.50f, 0.56f},  {0.50f, 0.47f},  {0.50f, 0.38f},  {0.50f, 0.0f},   {0.50f, 0.20f},
        {0.50f, 0.87f},  {0.30f, 0.73f},  {0.35f, 0.03f},  {0.26f, 0.36f},  {0.20f, 0.10f},  {0.38f, 0.20f},
        {0.33f, 0.27f},  {0.22f, 0.22f},  {0.33f, 0.325f}, {0.40f, 0.36f},  {0.16f, 0.78f},  {0.33f, 0.46f},
        {0.33f, 0.395f}, {0.12f, 0.32f},  {0.455f, 0.31f}, {0.545f, 0.31f}, {0.22f, 0.56f},  {0.88f, 0.32f},
        {0.36f, 0.84f},  {0.12f, 0.50f},  {0.13f, 0.65f},  {0.28f, 0.92f},  {0.43f, 0.585f}, {0.44f, 0.78f},
        {0.62f, 0.73f},  {0.64f, 0.84f},  {0.88f, 0.50f},  {0.87f, 0.65f},  {0.72f, 0.92f},  {0.42f, 0.48f},
        {0.58f, 0.48f},  {0.55f, 0.745f}, {0.58f, 0.91f},  {0.50f, 0.615f}, {0.57f, 0.585f}, {0.35f, 0.62f},
        {0.65f, 0.62f},  {0.70f, 0.73f},  {0.65f, 0.03f},  {0.74f, 0.36f},  {0.80f, 0.10f},  {0.62f, 0.20f},
        {0.67f, 0.27f},  {0.67f, 0.325f}, {0.78f, 0.22f},  {0.60f, 0.36f},  {0.84f, 0.78f},  {0.67f, 0.46f},
        {0.67f, 0.395f}, {0.78f, 0.56f},
    }};
    return uv;
}

// Each key point is the mean of its group, so a group must not be empty. Group 0 averages vertices
// 20, 21, 15 and 24 to (0.33, 0.36). Callers pick points by group position.
std::array<glm::vec2, 11> FaceMask::keyPoints() {
    static const std::vector<std::vector<int>> anchors = {
        {20, 21, 15, 24}, {55, 57, 51, 60}, {34, 9, 7, 46, 45, 8}, {4, 3, 36, 2, 43, 35, 1, 0},
        {28}, {13}, {22}, {61}, {49}, {58}, {6, 12, 5, 44}};
    std::array<glm::vec2, 11> out{};
    for (std::size_t k = 0; k < anchors.size(); ++k) {
        glm::vec2 sum(0);
        for (int v : anchors[k]) sum += layout()[v];
        out[k] = sum / static_cast<float>(anchors[k].size());
    }
    return out;
}

Geometry FaceMask::build(const std::string& name, float hip) {
    const float F = kFaceHeight * hip, yMax = kFaceTop * hip;
    const glm::vec3 hc = headCentre(hip), hr = headRadii(hip);
    // Nose vertices stand out of the head's curve.
    auto lift = [&](int v) {
        switch (v) {
            case 7: return 0.035f;
            case 45: case 8: return 0.02f;
            case 34: case 46: return 0.012f;
            case 9: return 0.008f;
            default: return 0.0f;
        }
    };
    MeshBuilder mb;
    std::vector<glm::dvec2> pts;
    for (int v = 0; v < kVertexCount; ++v) {
        const glm::vec2 uv = layout()[v];
        const float x = (uv.x - 0.5f) * F, y = yMax - uv.y * F;
        const float ex = x / hr.x, ey = (y - hc.y) / hr.y;
        // The floor of 0.06 keeps the root real for points beyond the head's outline. The added
        // 0.006 holds the mask off the surface, and a lift adds to it: vertex 7 stands out by 4.1
        // at hip height 100.
        const float z = hc.z + hr.z * std::sqrt(std::max(0.06f, 1.0f - ex * ex - ey * ey)) + (0.006f + lift(v)) * hip;
        const glm::vec3 n = glm::normalize(glm::vec3(ex, ey, 1.2f));
        mb.vertex({x, y, z}, n, uv);
        pts.emplace_back(uv.x, uv.y);
    }
    // Triangulating in texture space makes the connectivity independent of the hip height.
    for (const Tri& t : delaunay(pts)) mb.triangle(static_cast<std::uint32_t>(t.a), static_cast<std::uint32_t>(t.b),
                                                   static_cast<std::uint32_t>(t.c));
    Geometry g = mb.build(name);
    // A changed vertex count would break the index-based identity, so it stops the build.
    if (g.positions.size() != kVertexCount) throw std::logic_error("face mask lost vertices");
    g.uv1 = g.uv0;
    return g;
}

}  // namespace wk::assetgen
