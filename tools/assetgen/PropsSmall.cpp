/*
 * Handles for a joint editor and a set of small objects, from an apple to a notebook, are modelled
 * here from primitive solids. Each helper builds one model on its own and passes it to writeModel;
 * the only thing they share is the output list. Solids are sized so that neighbouring parts touch
 * or overlap, which means changing one end of a part usually calls for changing its neighbour.
 */
#include "PropKit.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace wk::assetgen {

using namespace kit;

namespace {

void gizmos(OutputFiles& out) {
    std::vector<Geometry> g;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const char* names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        MeshBuilder ring;
        ring.torus({0, 0, 0}, axes[i], 25, 0.6f, 48, 6);
        Geometry r = ring.build(std::string("circle") + names[i] + "_geom");
        // The UVs have to go before push_back, since the vector stores a copy and a later clear
        // would not reach it. The arrows and cones below follow the same order.
        r.uv0.clear();
        g.push_back(r);
    }
    for (int i = 0; i < 3; ++i) {
        MeshBuilder arrow;
        arrow.frustum({0, 0, 0}, axes[i] * 28.0f, 0.6f, 0.6f, 8);
        // The head begins where the shaft ends, at 28, and finishes at 35, so the arrow tips stand
        // clear of the rings of radius 25.
        arrow.frustum(axes[i] * 28.0f, axes[i] * 35.0f, 2.0f, 0.0f, 12);
        Geometry a = arrow.build(std::string("arrow") + names[i] + "_geom");
        a.uv0.clear();
        g.push_back(a);
    }
    for (int i = 0; i < 3; ++i) {
        MeshBuilder cone;
        cone.frustum({0, 0, 0}, axes[i] * 8.0f, 3.0f, 0.0f, 12);
        Geometry c = cone.build(std::string("cone") + names[i] + "_geom");
        c.uv0.clear();
        g.push_back(c);
    }
    writeModel(out, "g_ctrljoint", g);
}

void apple(OutputFiles& out) {
    MeshBuilder mb;
    // Hangs below its stem at the origin.
    mb.lathe({0, -11, 0}, {{0.1f, 0}, {3, 0.3f}, {4.5f, 2}, {5, 5}, {4.6f, 8}, {3, 9.6f}, {0.6f, 9.2f}}, 14);
    // The stem reaches down to -2.2, just under the end of the lathe profile at -11 + 9.2 = -1.8,
    // so it looks rooted in the dimple.
    mb.frustum({0, -2.2f, 0}, {0, 0, 0}, 0.3f, 0.25f, 5);
    writeModel(out, "g_apple", {mb.build("apple_geom")});
}

void fishingTin(OutputFiles& out) {
    MeshBuilder mb;
    mb.frustum({0, -42, 0}, {0, 0, 0}, 0.15f, 0.15f, 4, false);  // line
    mb.frustum({0, -62, 0}, {0, -42, 0}, 9, 9, 14, false);        // open can wall
    // The count has to be taken before the inner wall is added: invertSince then turns only that
    // wall to face inward and leaves the line and outer wall alone. Adding parts between these
    // steps would flip them too.
    const std::size_t first = mb.vertexCount();
    mb.frustum({0, -61, 0}, {0, -42, 0}, 8.6f, 8.6f, 14, false);
    mb.invertSince(first);
    mb.frustum({0, -62, 0}, {0, -61, 0}, 9, 9, 14, true);         // bottom
    mb.torus({0, -42, 0}, {0, 1, 0}, 9, 0.3f, 14, 4);
    mb.frustum({-9, -42, 0}, {0, -38, 0}, 0.2f, 0.2f, 4, false);  // bail
    mb.frustum({9, -42, 0}, {0, -38, 0}, 0.2f, 0.2f, 4, false);
    writeModel(out, "g_fishingtin", {mb.build("fishingtin_geom")});
}

void branch(OutputFiles& out) {
    MeshBuilder mb;
    mb.setUvUnit(40);
    mb.frustum({0, 0, 0}, {4, 410, 0}, 8, 2, 8);
    // The twig starts inside the stem. At y 150 the stem's centre is at x 1.5 and its radius about
    // 5.8, so the start at x 1 is hidden.
    mb.frustum({1, 150, 0}, {45, 260, 10}, 3, 1, 6);
    mb.frustum({2, 260, 0}, {-40, 340, -8}, 2.5f, 0.8f, 6);
    writeModel(out, "g_branch", {mb.build("branch_geom")});
}

void helmet(OutputFiles& out) {
    MeshBuilder mb;
    mb.ellipsoid({0, 8, 0}, glm::vec3(14.5f), 18, 12, 0, 0, -55, 90);
    mb.frustum({0, -13, 0}, {0, -4, 0}, 12, 11, 18);  // neck ring
    writeModel(out, "g_helmet", {mb.build("helmet_geom")});
}

void pencil(OutputFiles& out) {
    MeshBuilder mb;
    mb.frustum({0, 0, 0}, {0, 2.2f, 0}, 0.05f, 0.4f, 6, false);
    mb.frustum({0, 2.2f, 0}, {0, 16.5f, 0}, 0.4f, 0.4f, 6);
    mb.frustum({0, 16.5f, 0}, {0, 18, 0}, 0.42f, 0.42f, 8);
    writeModel(out, "g_pencil", {mb.build("pencil_geom")});
}

void prizeCup(OutputFiles& out) {
    MeshBuilder mb;
    // Pairs of radius and height. The profile climbs the outside to the lip at height 30, then
    // turns back down to 21, which gives the bowl an inner wall instead of a closed top.
    mb.lathe({0, 0, 0}, {{0, 0}, {6, 0}, {6, 3}, {4, 5}, {1.5f, 7}, {1.3f, 17}, {2.5f, 19}, {6, 22}, {8, 27}, {8.2f, 30}, {7.4f, 30}, {7, 27}, {2, 21}}, 16);
    for (float s : {-1.0f, 1.0f}) mb.torus({s * 8.2f, 24, 0}, {0, 0, 1}, 3, 0.6f, 10, 4);  // handles
    writeModel(out, "g_prizecup", {mb.build("prizecup_geom")});
}

void stamp(OutputFiles& out) {
    MeshBuilder mb;
    mb.box({-2, 0, -1.5f}, {2, 1.5f, 1.5f});       // rubber face and mount
    mb.frustum({0, 1.5f, 0}, {0, 6, 0}, 0.8f, 0.7f, 8);
    mb.ellipsoid({0, 7, 0}, glm::vec3(1.6f, 1.3f, 1.6f), 10, 6);
    writeModel(out, "g_stamp", {mb.build("stamp_geom")});
}

void deskLamp(OutputFiles& out) {
    MeshBuilder mb;
    mb.frustum({0, 0, 0}, {0, 2, 0}, 6, 5.5f, 14);
    mb.frustum({0, 2, 0}, {0, 22, -4}, 0.6f, 0.6f, 6);
    mb.frustum({0, 22, -4}, {0, 30, 6}, 0.6f, 0.6f, 6);
    mb.frustum({0, 24, 12}, {0, 31, 5}, 6, 2, 12);  // shade, opening down-forward
    mb.ellipsoid({0, 25, 10}, glm::vec3(1.8f), 8, 6);
    writeModel(out, "g_desklamp", {mb.build("desklamp_geom")});
}

void notebook(OutputFiles& out) {
    MeshBuilder mb;
    mb.box({-15, 0, -10}, {15, 1.5f, 11.3f});  // base with keyboard
    // Lid hinged at the back edge, leaning back 45 degrees; the code's screen plane lies on it.
    mb.setTransform(place({0, 1.5f, 11.3f}, 0, 45));
    mb.box({-15, -0.3f, 0}, {15, 21.3f, 0.8f});
    writeModel(out, "g_notebook", {mb.build("notebook_geom")});
}

}  // namespace

void Props::buildSmallProps(OutputFiles& out) {
    gizmos(out);
    apple(out);
    fishingTin(out);
    branch(out);
    helmet(out);
    pencil(out);
    prizeCup(out);
    stamp(out);
    deskLamp(out);
    notebook(out);
}

}  // namespace wk::assetgen
