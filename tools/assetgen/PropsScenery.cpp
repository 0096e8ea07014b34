/*
 * Outdoor models are put together here from simple solids: rocks, trees, bushes, a sky dome, the
 * globe, a statue, a stone book and a grave. Each helper fills one or more MeshBuilders, turns
 * them into named geometries and hands these to writeModel with the shared output list. Rocks and
 * trees start from tables of spheres and capsules, so changing a table entry reshapes the mesh
 * built from it. Bump seeds are computed from indices, and the geometry names carry the same
 * indices counted from one.
 */
#include "PropKit.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace wk::assetgen {

using namespace kit;

namespace {

struct Sphere {
    glm::vec3 c;
    float r;
};
// A segment from a to b, rounded by r, so its full length is the distance between the points plus
// 2r. The direction matters for trees, where a is the foot and b the tip; for rocks it only
// orients the blob.
struct Capsule {
    glm::vec3 a, b;
    float r;
};

// A rock is a bumpy blob per blocking shape, so the block shapes fit the mesh.
Geometry rock(int index, const std::vector<Sphere>& spheres, const std::vector<Capsule>& capsules) {
    MeshBuilder mb;
    // Rocks get seeds 17 apart and each shape uses up one, so no two blobs share a seed while a
    // rock has at most 17 shapes. Rock 8 with its three capsules takes 1136 to 1138, and rock 9
    // starts at 1153.
    std::uint32_t seed = 1000u + static_cast<std::uint32_t>(index) * 17u;
    for (const Sphere& s : spheres) mb.ellipsoid(s.c, glm::vec3(s.r, s.r * 0.9f, s.r), 12, 8, 0.12f, seed++);
    for (const Capsule& c : capsules) {
        // Half the segment plus the radius, so the blob also covers the rounded ends. Rock 12 runs
        // from y 45 to 125 with radius 45: 80 * 0.5 + 45 = 85, which before bumps spans y 0 to 170
        // around the middle at 85. The value goes in as the z radius, so alongSegment has to lay
        // local z along the segment.
        const float half = glm::length(c.b - c.a) * 0.5f + c.r;
        mb.setTransform(alongSegment(c.a, c.b));
        mb.ellipsoid({0, 0, 0}, glm::vec3(c.r * 1.05f, c.r, half), 12, 8, 0.12f, seed++);
        mb.resetTransform();
    }
    return scaledUv(mb.build("rock" + std::to_string(index) + "_geom"), 3, 2);
}

void rocks(OutputFiles& out) {
    using S = std::vector<Sphere>;
    using C = std::vector<Capsule>;
    // The position in this table decides the name and the seed: entry 0 becomes g_rock1 with index
    // 1. Inserting an entry in the middle therefore renames and reshapes the rocks after it, and
    // the loop below has to keep the same count.
    const std::pair<S, C> shapes[12] = {
        {S{{{0, 30, 0}, 30}}, {}},
        {S{{{0, 40, 0}, 40}}, {}},
        {S{{{0, 75, 0}, 75}}, {}},
        {{}, C{{{-17.89f, 52.43f, -18.92f}, {19.39f, 45.2f, -153.67f}, 40}, {{22.38f, 51.01f, 154.4f}, {-16.96f, 53.89f, 20.07f}, 40}}},
        {{}, C{{{60.86f, 66.68f, 7.21f}, {-47.47f, 66.68f, -11.89f}, 65}, {{36.69f, 140.66f, 16.5f}, {-42.09f, 140.66f, 2.61f}, 40}}},
        {{}, C{{{0, 25.17f, 45.71f}, {0, 25.17f, -50.29f}, 32}}},
        {S{{{0, 55, 0}, 55}}, {}},
        {{}, C{{{-27.95f, 13.87f, 34.31f}, {-27.95f, 13.87f, -31.69f}, 12}, {{-2.57f, 15.38f, 31.35f}, {-2.57f, 15.38f, -26.65f}, 16},
               {{24.21f, 18.61f, 28.65f}, {24.21f, 18.61f, -29.35f}, 16}}},
        {S{{{0, 40, 0}, 40}}, {}},
        {{}, C{{{155.36f, 54.07f, -14.32f}, {60.99f, 110.58f, -14.32f}, 45}, {{-4.64f, 100.06f, 0.36f}, {-135.45f, 50.16f, 0.36f}, 50}}},
        {{}, C{{{1.61f, 43.39f, 5.51f}, {-4.62f, 20.01f, 42.26f}, 18}, {{-0.06f, 35.54f, -38.5f}, {0.88f, 36.12f, -14.52f}, 18}}},
        {{}, C{{{0, 45, 0}, {0, 125, 0}, 45}}},
    };
    for (int i = 0; i < 12; ++i) {
        writeModel(out, "g_rock" + std::to_string(i + 1), {rock(i + 1, shapes[i].first, shapes[i].second)});
    }
}

void trees(OutputFiles& out) {
    struct TreeDef {
        // Must hold at least one capsule, because the last one is taken as the main trunk that
        // carries boughs and crown. Tree 6 has two, so its crown grows from the second. Its points
        // must differ, or the normalised axis has no direction.
        std::vector<Capsule> trunks;
        float crown;  // crown radius
        bool conifer;
    };
    const TreeDef defs[7] = {
        {{{{0, 14.99f, 0.64f}, {0, 344.67f, 15.05f}, 15}}, 110, false},
        {{{{0, 9.94f, 1.12f}, {0, 149.06f, 16.75f}, 10}}, 70, false},
        {{{{0.47f, 9.95f, -0.87f}, {-5.19f, -12.07f, 137.84f}, 10}}, 55, false},
        {{{{0, 0.22f, 0.49f}, {0, 133.96f, 8.75f}, 8}}, 60, false},
        {{{{0.48f, 2.23f, 0.71f}, {21.96f, 100.96f, 24.67f}, 8}}, 55, false},
        {{{{0.86f, 1.3f, 0.36f}, {81.77f, 47.78f, -10.96f}, 8}, {{81.22f, 53.83f, -24.47f}, {-14.11f, 77.63f, 103.35f}, 7}}, 50, false},
        {{{{0, -0.53f, 0.48f}, {0, 103.29f, 6.69f}, 8}}, 45, true},
    };
    for (int t = 0; t < 7; ++t) {
        const TreeDef& d = defs[t];
        const std::string n = "tree" + std::to_string(t + 1);
        MeshBuilder trunk, branch, leaves1, leaves2;
        trunk.setUvUnit(60);
        for (const Capsule& c : d.trunks) {
            // The foot is pushed 10 units back along the axis, so the trunk starts below point a
            // and leaves no gap at the ground. It tapers from 1.2 to 0.6 of the radius: 18 down to
            // 9 for tree 1.
            trunk.frustum(c.a - glm::normalize(c.b - c.a) * 10.0f, c.b, c.r * 1.2f, c.r * 0.6f, 8);
        }
        const Capsule& main = d.trunks.back();
        const glm::vec3 top = main.b;
        const glm::vec3 axis = glm::normalize(main.b - main.a);
        const float len = glm::length(main.b - main.a);
        std::uint32_t seed = 500u + static_cast<std::uint32_t>(t) * 31u;
        branch.setUvUnit(40);
        // Boughs leave the upper trunk in four directions and carry the leaf clusters.
        std::vector<glm::vec3> clusterCentres = {top + glm::vec3(0, d.crown * 0.3f, 0)};
        // Each bough is a quarter turn from the last, and 0.4 radians per tree index turns the
        // whole set so that trees don't look alike. Boughs start at 60 or 70 percent of the main
        // trunk in turn. With crown radius 110 they are 99 long, and each end becomes a cluster
        // centre.
        for (int b = 0; b < 4; ++b) {
            const float a = glm::half_pi<float>() * b + 0.4f * t;
            const glm::vec3 start = main.a + axis * len * (0.6f + 0.1f * (b % 2));
            const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a), 0.8f, std::sin(a)));
            const glm::vec3 end = start + dir * d.crown * 0.9f;
            branch.frustum(start, end, main.r * 0.45f, main.r * 0.15f, 6);
            clusterCentres.push_back(end);
        }
        // Cluster 0 sits above the trunk tip and is the largest: 82.5 against 60.5 for a crown of
        // 110. Even clusters go to the first leaf mesh and odd ones to the second, giving three
        // and two, so both meshes are filled and can carry different materials.
        for (std::size_t i = 0; i < clusterCentres.size(); ++i) {
            MeshBuilder& target = (i % 2 == 0) ? leaves1 : leaves2;
            const float r = d.crown * (i == 0 ? 0.75f : 0.55f);
            if (d.conifer) {
                target.frustum(clusterCentres[i] - glm::vec3(0, r, 0), clusterCentres[i] + glm::vec3(0, r * 1.4f, 0), r, 0, 10);
            } else {
                target.ellipsoid(clusterCentres[i], glm::vec3(r, r * 0.8f, r), 10, 7, 0.18f, seed++);
            }
        }
        writeModel(out, "g_" + n,
                   {trunk.build(n + "trunk_geom"), branch.build(n + "branch_geom"),
                    scaledUv(leaves1.build(n + "leaves1_geom"), 3, 3), scaledUv(leaves2.build(n + "leaves2_geom"), 3, 3)});
    }
}

void bushes(OutputFiles& out) {
    std::vector<Geometry> g;
    for (int i = 0; i < 6; ++i) {
        MeshBuilder mb;
        const float r = 40.0f + 8.0f * i;
        // The centre lies at 0.7r and the half height is 0.75r, so the blob dips slightly into the
        // ground: for r = 40 it reaches y -2 before bumps. Odd indices add a smaller side blob
        // with its own seed range.
        mb.ellipsoid({0, r * 0.7f, 0}, glm::vec3(r, r * 0.75f, r * (0.8f + 0.05f * i)), 12, 8, 0.2f, 70u + i);
        if (i % 2 == 1) mb.ellipsoid({r * 0.6f, r * 0.5f, r * 0.2f}, glm::vec3(r * 0.6f), 10, 6, 0.2f, 90u + i);
        g.push_back(scaledUv(mb.build("bush" + std::to_string(i + 1) + "_geom"), 2, 2));
    }
    writeModel(out, "g_bushes", g);
}

// Dome seen from inside, polar UVs with the zenith at (0.5, 0.5).
void sky(OutputFiles& out) {
    MeshBuilder mb;
    const float R = 1638400.0f;
    const int segs = 32, rings = 12;
    // One extra row and one extra column: the last column repeats the first position with its own
    // vertices, so the dome closes. All triangles index into this grid, so it must be complete
    // before they are added.
    std::vector<std::vector<std::uint32_t>> grid(rings + 1);
    for (int j = 0; j <= rings; ++j) {
        const float lat = glm::radians(-10.0f + 100.0f * j / rings);
        for (int i = 0; i <= segs; ++i) {
            const float lon = glm::two_pi<float>() * i / segs;
            const glm::vec3 dir(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            // Distance from the image centre, growing evenly with the angle from the zenith. The
            // zenith gives 0, the horizon 90 / 100 * 0.5 = 0.45 and the lowest ring, at -10
            // degrees, 0.5, the image edge. The sky painter in Textures.cpp divides by the same
            // 0.45, so change both together.
            const float rho = (glm::half_pi<float>() - lat) / glm::radians(100.0f) * 0.5f;
            grid[j].push_back(mb.vertex(dir * R, -dir, {0.5f + rho * std::cos(lon), 0.5f + rho * std::sin(lon)}));
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segs; ++i) {
            // The index order is the same as in earth(), but rings climb here and descend there,
            // so the faces turn the other way: this shell is seen from within, the globe from
            // without.
            mb.triangle(grid[j][i], grid[j + 1][i], grid[j + 1][i + 1]);
            mb.triangle(grid[j][i], grid[j + 1][i + 1], grid[j][i + 1]);
        }
    writeModel(out, "g_sky", {mb.build("sky_geom")});
}

// The globe in eight patches with its poles on the x axis: west/east halves in four latitude bands.
void earth(OutputFiles& out) {
    const float R = 40960.0f;
    std::vector<Geometry> parts;
    for (int half = 0; half < 2; ++half) {
        for (int band = 0; band < 4; ++band) {
            MeshBuilder mb;
            const int segs = 12, rings = 6;
            std::vector<std::vector<std::uint32_t>> grid(rings + 1);
            for (int j = 0; j <= rings; ++j) {
                const float v = static_cast<float>(j) / rings;
                // Each band covers 45 degrees. Band 1 runs from 45 at v = 0 to 0 at v = 1, where
                // band 2 begins, so neighbouring patches meet on equal positions. They don't share
                // vertices, because every patch maps its own image from 0 to 1.
                const float lat = glm::radians(90.0f - 45.0f * (band + v));  // +90 at +x (north)
                for (int i = 0; i <= segs; ++i) {
                    const float u = static_cast<float>(i) / segs;
                    const float lon = glm::pi<float>() * (half + u) + glm::pi<float>();  // west first
                    const glm::vec3 dir(std::sin(lat), std::cos(lat) * std::sin(lon), std::cos(lat) * std::cos(lon));
                    grid[j].push_back(mb.vertex(dir * R, dir, {u, v}));
                }
            }
            for (int j = 0; j < rings; ++j)
                for (int i = 0; i < segs; ++i) {
                    mb.triangle(grid[j][i], grid[j + 1][i], grid[j + 1][i + 1]);
                    mb.triangle(grid[j][i], grid[j + 1][i + 1], grid[j][i + 1]);
                }
            parts.push_back(mb.build(std::string(half == 0 ? "earthwest" : "eartheast") + std::to_string(band + 1) + "_geom"));
        }
    }
    writeModel(out, "g_earth", parts);
}

void moai(OutputFiles& out) {
    MeshBuilder mb;
    mb.setUvUnit(150);
    // The face looks toward +z. Brow, nose and nostrils start at z 120, the front of the head, and
    // the lips at 140, the front of the jaw; moving either front means moving them too.
    mb.box({-150, 0, -110}, {150, 240, 110});          // torso
    mb.box({-165, 240, -120}, {165, 300, 140});        // chin and jaw
    mb.box({-150, 300, -120}, {150, 600, 120});        // long head
    mb.box({-160, 470, 120}, {160, 520, 175});         // heavy brow ridge
    mb.box({-35, 330, 120}, {35, 470, 200});           // long nose
    mb.box({-55, 320, 120}, {55, 345, 185});           // nostrils
    mb.box({-80, 270, 140}, {80, 290, 160});           // pursed lips
    mb.box({-175, 320, -30}, {-150, 520, 30});         // long ears
    mb.box({150, 320, -30}, {175, 520, 30});
    writeModel(out, "g_moai", {mb.build("moai_geom")});
}

void stonebook(OutputFiles& out) {
    MeshBuilder top, bottom;
    top.setUvUnit(100);
    bottom.setUvUnit(100);
    // An open stone book standing on its spine: the lower block (pages) and the covers opening upward.
    bottom.box({-150, 0, -40}, {150, 60, 40});
    // The slab is modelled with its lower edge at local y 0, so the tilt turns it about the top of
    // the block at y 60. The second slab uses the opposite angle about the same pivot, which opens
    // the pair.
    top.setTransform(place({0, 60, 0}, 0, 25));
    top.box({-150, 0, -8}, {150, 200, 8});
    top.setTransform(place({0, 60, 0}, 0, -25));
    top.box({-150, 0, -8}, {150, 200, 8});
    writeModel(out, "g_stonebook",
               {top.build("stonebooktop_geom"), bottom.build("stonebookbottom_geom"),
                path("stonebookpath0_geom", {{-160, -100, 160, 100, 0}})});
}

void grave(OutputFiles& out) {
    MeshBuilder mb;
    mb.setUvUnit(100);
    mb.box({-250, 0, -200}, {250, 20, 200});   // platform
    mb.box({-60, 20, -150}, {60, 60, 60});     // tomb
    mb.box({-50, 20, -190}, {50, 170, -160});  // headstone
    mb.box({-20, 170, -180}, {20, 200, -170});
    // Path rectangles list min x, min z, max x, max z and then the height. The first matches the
    // platform top at 20; the second spans tomb and headstone together at the tomb's height, 60.
    writeModel(out, "g_grave",
               {mb.build("grave_geom"), path("gravepath0_geom", {{-250, -200, 250, 200, 20}}),
                path("gravepath1_geom", {{-60, -190, 60, 60, 60}})});
}

}  // namespace

void Props::buildScenery(OutputFiles& out) {
    rocks(out);
    trees(out);
    bushes(out);
    sky(out);
    earth(out);
    moai(out);
    stonebook(out);
    grave(out);
}

}  // namespace wk::assetgen
