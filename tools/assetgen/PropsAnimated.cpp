#include "PropKit.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace wk::assetgen {

using namespace kit;

namespace {

const glm::quat kIdentity(1, 0, 0, 0);

SkeletonDef chain(const std::string& name, const std::vector<std::string>& joints, const std::vector<int>& parents,
                  const std::vector<glm::vec3>& translations) {
    return {name, joints, parents, translations};
}

ClipDef staticClip(const std::string& name, const SkeletonDef& s, bool loop) {
    ClipDef c;
    c.name = name;
    c.loop = loop;
    c.timesMs = {0};
    c.rotations = {std::vector<glm::quat>(s.joints.size(), kIdentity)};
    c.translations = {s.translations};
    return c;
}

void button(OutputFiles& out) {
    const SkeletonDef s = chain("skel_button", {"root", "cap"}, {-1, 0}, {{0, 0, 0}, {0, 0, 0}});
    MeshBuilder mb;
    mb.setJoint(0);
    mb.frustum({0, -0.5f, 0}, {0, 0.4f, 0}, 2.5f, 2.4f, 16);  // rim, centred on the origin
    mb.setJoint(1);
    mb.frustum({0, 0.4f, 0}, {0, 1.1f, 0}, 1.8f, 1.7f, 16);   // cap
    GlbFile file;
    const int sk = file.addSkeleton(s);
    file.addGeometry(mb.build("button_geom"), sk);
    // Rest at 0 ms, pressed (cap pushed down) at 40 ms; it must not wrap.
    ClipDef pop;
    pop.name = "anim_button_pop";
    pop.loop = false;
    pop.timesMs = {0, 40};
    pop.rotations = {{kIdentity, kIdentity}, {kIdentity, kIdentity}};
    pop.translations = {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, -0.6f, 0}}};
    file.addClip(pop, sk);
    out.push_back({"g_button.glb", file.toBytes()});
}

// Hands point up (+y) from the pivot, lying just in front of the dial on its +x face.
void hand(MeshBuilder& mb, int joint, float x, float pivotY, float length, float width) {
    mb.setJoint(joint);
    mb.setUvRect({0.74f, 0.49f}, {0.76f, 0.51f});  // the black hub of the dial
    mb.box({x, pivotY - length * 0.15f, -width * 0.5f}, {x + 0.4f, pivotY + length, width * 0.5f});
}

// The case texture is an atlas: wood on the left half, the dial face on the right half.
void caseRegion(MeshBuilder& mb) { mb.setUvRect({0.0f, 0.0f}, {0.5f, 1.0f}); }

// A square dial facing +x at height y, in front of the case front at x.
void dial(MeshBuilder& mb, int joint, float x, float y, float radius) {
    mb.setJoint(joint);
    mb.setUvRect({0.5f, 0.25f}, {1.0f, 0.75f});
    mb.quad({x, y - radius, radius}, {x, y - radius, -radius}, {x, y + radius, -radius}, {x, y + radius, radius});
}

void clock(OutputFiles& out) {
    const SkeletonDef s = chain("skel_clock", {"root", "body", "pendulum", "hour", "minute", "second"},
                                {-1, 0, 1, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {0, 132, 0}, {0, 153, 0}, {0, 153, 0}, {0, 153, 0}});
    MeshBuilder mb;
    mb.setJoint(1);
    caseRegion(mb);
    mb.box({-15, 0, -25}, {15, 10, 25});     // plinth
    mb.box({-12, 10, -20}, {12, 135, 20});   // trunk with the pendulum window
    mb.box({-14, 135, -24}, {14, 172, 24});  // hood around the dial
    mb.box({-15, 172, -26}, {15, 180, 26});  // crown
    dial(mb, 1, 14.05f, 153, 18);
    // Pendulum: rod and bob hanging from the pivot at 132, in front of the trunk.
    mb.setJoint(2);
    mb.setUvRect({0.74f, 0.49f}, {0.76f, 0.51f});
    mb.box({12.2f, 60, -0.5f}, {12.8f, 132, 0.5f});
    mb.frustum({12.2f, 60, 0}, {13.6f, 60, 0}, 5, 5, 12);
    hand(mb, 3, 14.2f, 153, 9, 1.6f);
    hand(mb, 4, 14.7f, 153, 14, 1.2f);
    hand(mb, 5, 15.2f, 153, 15, 0.5f);
    GlbFile file;
    const int sk = file.addSkeleton(s);
    file.addGeometry(mb.build("clock_geom"), sk);
    out.push_back({"g_clock.glb", file.toBytes()});
}

void attendanceMachine(OutputFiles& out) {
    const SkeletonDef s = chain("skel_attendancemachine", {"root", "body", "hour", "minute", "second"},
                                {-1, 0, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {0, 18, 0}, {0, 18, 0}, {0, 18, 0}});
    MeshBuilder mb;
    mb.setJoint(1);
    caseRegion(mb);
    mb.box({-6, -6, -12}, {6, 30, 12});     // case on the wall
    mb.box({6, 2, -6}, {8, 8, 6});          // card slot where the hand punches in
    dial(mb, 1, 6.05f, 18, 9);
    hand(mb, 2, 6.2f, 18, 5, 1.0f);
    hand(mb, 3, 6.7f, 18, 7, 0.8f);
    hand(mb, 4, 7.2f, 18, 7.5f, 0.3f);
    GlbFile file;
    const int sk = file.addSkeleton(s);
    file.addGeometry(mb.build("attendancemachine_geom"), sk);
    out.push_back({"g_attendancemachine.glb", file.toBytes()});
}

void fish(OutputFiles& out) {
    // Head toward -x; joints along the body so the tail can swing.
    const SkeletonDef s = chain("skel_fish", {"body", "tail", "fin"}, {-1, 0, 1}, {{0, 8, 0}, {8, 0, 0}, {10, 0, 0}});
    MeshBuilder mb;
    mb.setSkin([](const glm::vec3& p) {
        SkinWeights w;
        if (p.x < 2) return w;
        if (p.x < 14) {
            const float t = (p.x - 2) / 12;
            w.joints = {0, 1, 0, 0};
            w.weights = {1 - t, t, 0, 0};
            return w;
        }
        const float t = std::min(1.0f, (p.x - 14) / 6);
        w.joints = {1, 2, 0, 0};
        w.weights = {1 - t, t, 0, 0};
        return w;
    });
    mb.setTransform(alongSegment({-18, 8, 0}, {14, 8, 0}));
    mb.ellipsoid({0, 0, 0}, glm::vec3(4, 6, 16), 12, 8);
    mb.resetTransform();
    mb.quad({14, 8, 0}, {22, 14, 0}, {22, 2, 0}, {14, 8, 0}, true);  // tail fin
    mb.quad({-4, 13, 0}, {4, 17, 0}, {6, 13, 0}, {-4, 13, 0}, true); // dorsal fin
    GlbFile file;
    const int sk = file.addSkeleton(s);
    file.addGeometry(mb.build("fish_geom"), sk);
    ClipDef swim;
    swim.name = "anim_fish_swim";
    swim.loop = true;
    for (int t = 0; t <= 800; t += 80) {
        const float a = std::sin(glm::two_pi<float>() * t / 800.0f);
        swim.timesMs.push_back(t);
        swim.rotations.push_back({glm::angleAxis(glm::radians(-4 * a), glm::vec3(0, 1, 0)),
                                  glm::angleAxis(glm::radians(15 * a), glm::vec3(0, 1, 0)),
                                  glm::angleAxis(glm::radians(20 * a), glm::vec3(0, 1, 0))});
        swim.translations.push_back(s.translations);
    }
    file.addClip(swim, sk);
    out.push_back({"g_fish.glb", file.toBytes()});
}

void fishingRod(OutputFiles& out) {
    // Butt at the origin. The hand turns the rod +90 degrees about z onto its fingers, so a rod
    // running down -y and forward +z is held out forward and down from a hanging
    // arm: from the pavilion floor the tin then hangs at the fish. Joint 2 is the tip.
    const glm::vec3 u(0.0f, -std::cos(glm::radians(49.0f)), std::sin(glm::radians(49.0f)));
    const SkeletonDef s = chain("skel_fishingrod", {"butt", "middle", "tip"}, {-1, 0, 1}, {{0, 0, 0}, 140.0f * u, 140.0f * u});
    MeshBuilder mb;
    mb.setJoint(0);
    mb.frustum(-5.0f * u, 40.0f * u, 1.6f, 1.4f, 8);  // handle
    mb.frustum(40.0f * u, 140.0f * u, 1.0f, 0.7f, 6);
    const glm::vec3 side(0.0f, u.z, -u.y);  // across the rod, in its bending plane
    mb.torus(45.0f * u + 1.5f * side, side, 1.5f, 0.3f, 8, 4);  // reel
    mb.setJoint(1);
    mb.frustum(140.0f * u, 280.0f * u, 0.7f, 0.3f, 6);
    mb.setJoint(2);
    mb.ellipsoid(280.0f * u, glm::vec3(0.5f), 6, 4);
    GlbFile file;
    const int sk = file.addSkeleton(s);
    file.addGeometry(mb.build("fishingrod_geom"), sk);
    // The held pose: the upper half bent slightly by the line's weight.
    ClipDef pose = staticClip("anim_fishingrod_pose", s, false);
    pose.rotations[0][1] = glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0));
    pose.rotations[0][2] = glm::angleAxis(glm::radians(6.0f), glm::vec3(1, 0, 0));
    file.addClip(pose, sk);
    out.push_back({"g_fishingrod.glb", file.toBytes()});
}

void observatory(OutputFiles& out) {
    const SkeletonDef s = chain("skel_observatory", {"root", "door"}, {-1, 0}, {{0, 0, 0}, {0, 150, 0}});
    MeshBuilder mb;
    mb.setJoint(0);
    mb.frustum({0, 0, 0}, {0, 150, 0}, 420, 400, 24);           // drum
    mb.ellipsoid({0, 150, 0}, glm::vec3(400), 24, 8, 0, 0, 0, 90);  // dome
    mb.frustum({0, 150, 0}, {0, 520, 0}, 60, 40, 8);             // telescope inside the slot
    // Power unit at (-1500, 0, 0), with a cable to the building.
    mb.box({-1750, 0, -250}, {-1250, 520, 250});
    mb.frustum({-1500, 520, 0}, {-1500, 640, 0}, 20, 10, 6);
    mb.box({-1250, 0, -15}, {-410, 20, 15});
    // The door: a shutter over the slot on top, bound to joint 1, which turns it about y to open.
    mb.setJoint(1);
    mb.ellipsoidPatch({0, 150, 0}, glm::vec3(408), 4, 6, 10, 90, 80, 100);
    GlbFile file;
    const int sk = file.addSkeleton(s);
    file.addGeometry(mb.build("observatory_geom"), sk);
    ClipDef open;
    open.name = "anim_observatory_opendoor";
    open.loop = false;
    for (int t = 0; t <= 160; t += 40) {
        open.timesMs.push_back(t);
        open.rotations.push_back({kIdentity, glm::angleAxis(glm::radians(120.0f * t / 160.0f), glm::vec3(0, 1, 0))});
        open.translations.push_back(s.translations);
    }
    file.addClip(open, sk);
    out.push_back({"g_observatory.glb", file.toBytes()});
}

}  // namespace

void Props::buildAnimatedProps(OutputFiles& out) {
    button(out);
    clock(out);
    attendanceMachine(out);
    fish(out);
    fishingRod(out);
    observatory(out);
}

}  // namespace wk::assetgen
