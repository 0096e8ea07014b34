#pragma once

#include "platform/scene/Skeleton.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>

// The one table of the 21 human joints: ids, names, rotation limits and an identity pose that
// serves as the template of new clip frames. Per-character sizes come from each character's
// reference pose, not from here.
class HumanSkeletonConst {
public:
    static constexpr int JOINT_COUNT = 21;
    static constexpr int WEIGHT_JOINT_NUMBER = 4;
    // Limits are kept this far off their bounds (radians).
    static constexpr double LIMIT_MARGIN = 0.001;
    // Posing accepts an angle that rounding puts this far beyond the margin, so a joint just
    // clamped or bent onto its margin still passes.
    static constexpr double ROUNDING_SLACK = 1e-12;

    static constexpr int SKELETONID_REFERENCE = 0;
    static constexpr int SKELETONID_HIP = 1;
    static constexpr int SKELETONID_ABDOMEN = 2;
    static constexpr int SKELETONID_CHEST = 3;
    static constexpr int SKELETONID_LCOLLAR = 4;
    static constexpr int SKELETONID_LSHLDR = 5;
    static constexpr int SKELETONID_LFOREARM = 6;
    static constexpr int SKELETONID_LHAND = 7;
    static constexpr int SKELETONID_RCOLLAR = 8;
    static constexpr int SKELETONID_RSHLDR = 9;
    static constexpr int SKELETONID_RFOREARM = 10;
    static constexpr int SKELETONID_RHAND = 11;
    static constexpr int SKELETONID_NECK = 12;
    static constexpr int SKELETONID_HEAD = 13;
    static constexpr int SKELETONID_NASION = 14;
    static constexpr int SKELETONID_LTHIGH = 15;
    static constexpr int SKELETONID_LSHIN = 16;
    static constexpr int SKELETONID_LFOOT = 17;
    static constexpr int SKELETONID_RTHIGH = 18;
    static constexpr int SKELETONID_RSHIN = 19;
    static constexpr int SKELETONID_RFOOT = 20;

    static const HumanSkeletonConst& Instance();

    // Euler triples (x, y, z) in radians per joint id.
    std::array<glm::dvec3, JOINT_COUNT> MIN;
    std::array<glm::dvec3, JOINT_COUNT> MAX;

    // 21 joint poses of identity rotation and zero translation; callers copy it.
    const wk::SkeletonPose& humanFrame() const { return humanFrame_; }

    // The joint's name for ids 0 to 20, else null.
    const char* getBoneName(int id) const;
    // The first joint name (in the table's test order, "Nasion" last) that occurs anywhere in
    // the text, case-sensitively; -1 when none does.
    int containBoneID(const std::string& text) const;
    // The joint whose name equals the text; -1 when none does.
    int getBoneID(const std::string& name) const;
    // The joint's parent id; -1 for the base and for ids outside the table.
    static int getParentID(int id);

    // q = qz(ez) * qy(ey) * qx(ex), both ways.
    static glm::dvec3 toEuler(const glm::dquat& q);
    static glm::dquat fromEuler(const glm::dvec3& euler);
    // The same rotation as the other triple: (ex + pi, pi - ey, ez + pi), each wrapped once.
    static glm::dvec3 alternativeEuler(const glm::dvec3& euler);
    // Whether every angle lies in [MIN + margin, MAX - margin] of the joint.
    bool isEulerInside(int id, const glm::dvec3& euler, double slack = 0) const;
    // The joint-limit test: the rotation is inside when its triple or its alternative is; the
    // triple that passed (the first when both do) goes to `outEuler` only then.
    bool isRotationInside(int id, const glm::dquat& q, glm::dvec3* outEuler = nullptr, double slack = 0) const;

private:
    HumanSkeletonConst();
    wk::SkeletonPose humanFrame_;
};
