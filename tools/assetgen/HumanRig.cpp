/*
 * Defines a 21-joint human skeleton for a hip height of 100 units and generates its movement clips
 * from formulas. One joint order indexes names, parents, translations and rotations alike.
 * standardClips describes most movements as functions from a phase in 0..1 to a pose in Euler
 * degrees; sampleClip evaluates them at fixed time steps, converts the angles to quaternions and
 * can set the hip height so that the lower foot stays at ground level. In the bind pose the arms
 * point straight out, the L joints lie at negative x and the face looks along +z.
 */
#include "HumanRig.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace wk::assetgen {

namespace {

// The values are array indices, so this order must match jointNames() and parents(). Each foot
// directly follows its lower leg, which sampleClip relies on.
enum Joint {
    Base, Hip, Abdomen, Chest, LShoulder, LUpperArm, LForeArm, LHand, RShoulder, RUpperArm, RForeArm, RHand,
    Neck, Head, Nasion, LThigh, LLowerLeg, LFoot, RThigh, RLowerLeg, RFoot
};

// Standard translations (hip height 100); right side mirrored in x.
std::array<glm::vec3, HumanRig::kJointCount> standardTranslations() {
    // Offsets are relative to the parent. Down one leg they add up to 5 + 42 + 43 = 90, which
    // leaves the ankle 10 above the ground when the hip is at 100.
    std::array<glm::vec3, HumanRig::kJointCount> t{};
    t[Base] = {0, 0, 0};
    t[Hip] = {0, 100, 0};
    t[Abdomen] = {0, 10, 0};
    t[Chest] = {0, 10, 0};
    t[LShoulder] = {-5, 24, 0};
    t[LUpperArm] = {-15, 0, 0};
    t[LForeArm] = {-30, 0, 0};
    t[LHand] = {-26, 0, 0};
    t[Neck] = {0, 28, 0};
    t[Head] = {0, 10, 0};
    t[Nasion] = {0, 8, 6};
    t[LThigh] = {-9, -5, 0};
    t[LLowerLeg] = {0, -42, 0};
    t[LFoot] = {0, -43, 0};
    const std::pair<int, int> mirrored[] = {{LShoulder, RShoulder}, {LUpperArm, RUpperArm}, {LForeArm, RForeArm},
                                            {LHand, RHand},         {LThigh, RThigh},       {LLowerLeg, RLowerLeg},
                                            {LFoot, RFoot}};
    // Only x changes sign. Joints on the centre line are not in the table and keep the values set
    // above.
    for (auto [l, r] : mirrored) t[r] = {-t[l].x, t[l].y, t[l].z};
    return t;
}

float rad(float deg) { return glm::radians(deg); }

}  // namespace

const std::array<const char*, HumanRig::kJointCount>& HumanRig::jointNames() {
    static const std::array<const char*, kJointCount> names = {
        "Base",      "Hip",       "Abdomen",  "Chest", "LShoulder", "LUpperArm", "LForeArm",
        "LHand",     "RShoulder", "RUpperArm", "RForeArm", "RHand", "Neck", "Head",
        "Nasion",    "LThigh",    "LLowerLeg", "LFoot", "RThigh",   "RLowerLeg", "RFoot"};
    return names;
}

const std::array<int, HumanRig::kJointCount>& HumanRig::parents() {
    // Each parent has a lower index than its child, which bindPositions and GlbFile::addSkeleton
    // need for their running sums. Chest (3) carries both shoulders and the neck; Hip (1) carries
    // both thighs.
    static const std::array<int, kJointCount> p = {-1, 0, 1, 2, 3, 4, 5, 6, 3, 8, 9, 10, 3, 12, 13, 1, 15, 16, 1, 18, 19};
    return p;
}

// Scales all offsets by hip / 100: at hip 50 the left forearm's -30 becomes -15.
SkeletonDef HumanRig::skeleton(const std::string& name, float hip) {
    SkeletonDef s;
    s.name = name;
    const auto t = standardTranslations();
    for (int j = 0; j < kJointCount; ++j) {
        s.joints.emplace_back(jointNames()[j]);
        s.parents.push_back(parents()[j]);
        s.translations.push_back(t[j] * (hip / 100.0f));
    }
    return s;
}

// Adds each scaled offset to the parent's finished position. At hip 100 the left hand ends at x =
// -5 - 15 - 30 - 26 = -76 and y = 100 + 10 + 10 + 24 = 144.
std::array<glm::vec3, HumanRig::kJointCount> HumanRig::bindPositions(float hip) {
    const auto t = standardTranslations();
    std::array<glm::vec3, kJointCount> p{};
    for (int j = 0; j < kJointCount; ++j) p[j] = t[j] * (hip / 100.0f) + (parents()[j] >= 0 ? p[parents()[j]] : glm::vec3(0));
    return p;
}

// Takes degrees and turns about x first, then y, then z, all about the parent's axes, since the
// rightmost factor acts first.
glm::quat HumanRig::euler(float x, float y, float z) {
    const glm::quat qx = glm::angleAxis(rad(x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(rad(y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(rad(z), glm::vec3(0, 0, 1));
    return glm::normalize(qz * qy * qx);
}

// A single key at time 0 holding the bind pose: identity rotations and the translations scaled to
// hip. The skeleton is built only for those translations.
ClipDef HumanRig::poseClip(const std::string& name, float hip) {
    ClipDef c;
    c.name = name;
    c.loop = false;
    c.timesMs = {0};
    c.rotations = {std::vector<glm::quat>(kJointCount, glm::quat(1, 0, 0, 0))};
    const SkeletonDef s = skeleton("", hip);
    c.translations = {s.translations};
    return c;
}

// Samples poseAt every stepMs, which must be positive. The translations stay at hip height 100,
// unlike those of poseClip.
ClipDef HumanRig::sampleClip(const std::string& name, bool loop, int lengthMs,
                             const std::function<Pose(float)>& poseAt, bool grounded, int stepMs) {
    ClipDef c;
    c.name = name;
    c.loop = loop;
    const auto standard = standardTranslations();
    // The end is included, so a looping clip closes on a key at phase 1 that repeats phase 0. That
    // key exists only if lengthMs is a multiple of stepMs. A length of 0 gives one key at phase 0.
    for (int t = 0; t <= lengthMs; t += stepMs) {
        const float phase = lengthMs > 0 ? static_cast<float>(t) / lengthMs : 0.0f;
        Pose pose = poseAt(phase);
        std::vector<glm::quat> rot;
        for (int j = 0; j < kJointCount; ++j) rot.push_back(euler(pose.euler[j].x, pose.euler[j].y, pose.euler[j].z));
        if (grounded) {
            // Ankle height relative to the hip from the thigh and knee rotations about x.
            auto ankle = [&](int thigh, int knee) {
                // The knee turns in the thigh's frame, so the shin needs the product of both
                // rotations. knee + 1 is the foot joint.
                const glm::quat q1 = rot[thigh], q2 = rot[thigh] * rot[knee];
                const glm::vec3 p = standard[thigh] + q1 * standard[knee] + q2 * standard[knee + 1];
                return p.y;
            };
            const glm::quat hipRot = rot[Hip];
            const float lowest = std::min((hipRot * glm::vec3(0, ankle(LThigh, LLowerLeg), 0)).y,
                                          (hipRot * glm::vec3(0, ankle(RThigh, RLowerLeg), 0)).y);
            // Puts the lower ankle 10 above the ground, its bind height. A quarter into the walk
            // the left ankle is about 78.6 below the hip, so the hip drops to 88.6. x and z of the
            // pose's hip are kept.
            pose.hip.y = 10.0f - lowest + pose.hip.y - 100.0f;  // hip.y carries extra lift relative to 100
        }
        std::vector<glm::vec3> tra(standard.begin(), standard.end());
        // Only the hip moves relative to its parent; the other joints keep their bind offsets and
        // are posed by rotation alone.
        tra[Hip] = pose.hip;
        // Keep consecutive keys in one hemisphere so interpolation takes the short way.
        if (!c.rotations.empty()) {
            // q and -q are the same rotation, so flipping the sign is free. The comparison is with
            // the last stored key, which may itself have been flipped, so the choice carries on
            // along the track.
            for (int j = 0; j < kJointCount; ++j)
                if (glm::dot(c.rotations.back()[j], rot[j]) < 0) rot[j] = -rot[j];
        }
        c.timesMs.push_back(t);
        c.rotations.push_back(rot);
        c.translations.push_back(tra);
    }
    return c;
}

std::vector<ClipDef> HumanRig::standardClips() {
    using P = Pose;
    const float pi2 = glm::two_pi<float>();
    std::vector<ClipDef> clips;

    // Turning by 78 about z brings the outstretched arms down to 12 degrees from vertical. The y
    // turn acts before that, so a positive swing or elbow moves either hand forward, with the
    // signs mirrored for the right side.
    auto relaxedArms = [](P& p, float swingL, float swingR, float elbow) {
        p.euler[LUpperArm] = {0, swingL, 78};
        p.euler[RUpperArm] = {0, -swingR, -78};
        p.euler[LForeArm] = {0, elbow, 0};
        p.euler[RForeArm] = {0, -elbow, 0};
    };

    clips.push_back(poseClip("anim_human_pose", 100.0f));

    clips.push_back(sampleClip("anim_human_stand", true, 2400, [&](float ph) {
        P p;
        // One whole sine period per clip, so the first and last keys agree. It drives the chest,
        // the arms and the hip together.
        const float b = std::sin(ph * pi2);
        relaxedArms(p, 4 + b, 4 + b, 8);
        p.euler[Chest] = {1.5f * b, 0, 0};
        p.euler[Head] = {2, 0, 0};
        p.hip = {0, 100 + 0.3f * b, 0};
        return p;
    }, true));

    clips.push_back(sampleClip("anim_human_siting", true, 2400, [&](float ph) {
        P p;
        const float b = std::sin(ph * pi2);
        // A negative x angle raises a thigh forward, and the opposite knee angle brings the shin
        // back to vertical.
        p.euler[LThigh] = {-90, 0, 2};
        p.euler[RThigh] = {-90, 0, -2};
        p.euler[LLowerLeg] = {90, 0, 0};
        p.euler[RLowerLeg] = {90, 0, 0};
        p.euler[LUpperArm] = {0, 35, 72};
        p.euler[RUpperArm] = {0, -35, -72};
        p.euler[LForeArm] = {0, 40, 0};
        p.euler[RForeArm] = {0, -40, 0};
        p.euler[Chest] = {2 + 1.0f * b, 0, 0};
        // Not grounded, so this height is used as it is. The ankle hangs about 5 + 43 = 48 below
        // the hip, at a height near 9.
        p.hip = {0, 57 + 0.2f * b, 0};
        return p;
    }, false));

    // Forward gait: thighs swing about x, the swing leg's knee bends; the hip rides on the stance leg.
    auto gait = [&](float ph, float thighAmp, float kneeAmp, float armAmp, float elbow, float sway, bool reverse) {
        P p;
        const float s = std::sin(ph * pi2) * (reverse ? -1.0f : 1.0f);
        const float c = std::cos(ph * pi2);
        p.euler[LThigh] = {-thighAmp * s, 0, 0};
        p.euler[RThigh] = {thighAmp * s, 0, 0};
        // In the forward walk at phase 0 the left leg swings through with its knee at 40 + 4 = 44
        // while the right knee stays at 4. At phase 0.25 the left thigh is 32 degrees forward and
        // both knees are at 4.
        p.euler[LLowerLeg] = {kneeAmp * std::max(0.0f, reverse ? -c : c) + 4, 0, 0};
        p.euler[RLowerLeg] = {kneeAmp * std::max(0.0f, reverse ? c : -c) + 4, 0, 0};
        // Turns the foot back by 0.3 of the thigh's angle: 9.6 degrees against a 32 degree thigh.
        p.euler[LFoot] = {thighAmp * 0.3f * s, 0, 0};
        p.euler[RFoot] = {-thighAmp * 0.3f * s, 0, 0};
        relaxedArms(p, armAmp * s, -armAmp * s, elbow);
        p.euler[Hip] = {0, 5 * s, sway * s};
        p.euler[Chest] = {3, -7 * s, 0};
        p.hip = {sway * 0.15f * s, 100, 0};
        return p;
    };
    // Walk: 1000 ms cycle, two 100-unit steps (2 H per second at speed 1).
    clips.push_back(sampleClip("anim_human_walk", true, 1000, [&](float ph) { return gait(ph, 32, 40, 22, 12, 0, false); }, true));
    clips.push_back(sampleClip("anim_human_femalewalk", true, 1000, [&](float ph) { return gait(ph, 30, 36, 14, 18, 5, false); }, true));
    // Run: 600 ms cycle, two 120-unit strides (4 H per second at speed 1).
    clips.push_back(sampleClip("anim_human_run", true, 600, [&](float ph) {
        P p = gait(ph, 42, 85, 40, 85, 0, false);
        // Set after gait, which leaves the abdomen alone.
        p.euler[Abdomen] = {8, 0, 0};
        // Replaces gait's constant 100. The excess over 100 survives grounding as lift, here up to
        // 3 units.
        p.hip.y = 100 + 3.0f * std::fabs(std::sin(ph * pi2 * 2));
        return p;
    }, true));
    clips.push_back(sampleClip("anim_human_backwardwalk", true, 1000, [&](float ph) { return gait(ph, 22, 30, 12, 12, 0, true); }, true));

    // Side steps: the legs open and close about z, 1000 ms, 100 units per cycle at speed 1.
    auto sideStep = [&](float ph, float dir) {
        P p;
        const float s = std::sin(ph * pi2);
        // The legs spread only in the first half of the cycle. The leg on the side of travel opens
        // by up to 14 degrees, the other by up to 7.
        const float open = 14 * std::max(0.0f, s);
        p.euler[LThigh] = {0, 0, -open * (dir < 0 ? 1.0f : 0.5f)};
        p.euler[RThigh] = {0, 0, open * (dir > 0 ? 1.0f : 0.5f)};
        const float lift = 20 * std::max(0.0f, std::sin(ph * pi2 * 2));
        p.euler[dir < 0 ? LLowerLeg : RLowerLeg] = {lift, 0, 0};
        // Sets x alone and has to follow the thigh assignments above, which would overwrite it. At
        // phase 0.125 the knee bends 20 degrees and the thigh rises 10.
        p.euler[dir < 0 ? LThigh : RThigh].x = -lift * 0.5f;
        relaxedArms(p, 4, 4, 10);
        p.hip = {dir * 4 * s, 100, 0};
        return p;
    };
    clips.push_back(sampleClip("anim_human_leftwalk", true, 1000, [&](float ph) { return sideStep(ph, -1); }, true));
    clips.push_back(sampleClip("anim_human_rightwalk", true, 1000, [&](float ph) { return sideStep(ph, 1); }, true));

    // Turning on the spot: alternate small steps with the hips twisting toward the turn.
    auto turn = [&](float ph, float dir) {
        P p;
        const float s = std::sin(ph * pi2);
        // The left leg steps in the first half of the cycle and the right in the second, as max
        // cuts off the opposite sign. At phase 0.25 the left thigh is raised 18 degrees and
        // twisted 10 toward the turn, with its knee at 30.
        p.euler[LThigh] = {-18 * std::max(0.0f, s), dir * 10 * std::max(0.0f, s), 0};
        p.euler[RThigh] = {-18 * std::max(0.0f, -s), dir * 10 * std::max(0.0f, -s), 0};
        p.euler[LLowerLeg] = {30 * std::max(0.0f, s), 0, 0};
        p.euler[RLowerLeg] = {30 * std::max(0.0f, -s), 0, 0};
        p.euler[Hip] = {0, dir * 6 * s, 0};
        // The chest keeps a constant 4 degree twist toward the turn, while the hip's twist swings
        // between -6 and 6.
        p.euler[Chest] = {2, dir * 4, 0};
        relaxedArms(p, 6, 6, 12);
        return p;
    };
    clips.push_back(sampleClip("anim_human_turnleft", true, 800, [&](float ph) { return turn(ph, -1); }, true));
    clips.push_back(sampleClip("anim_human_turnright", true, 800, [&](float ph) { return turn(ph, 1); }, true));
    return clips;
}

}  // namespace wk::assetgen
