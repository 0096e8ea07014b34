#pragma once

#include "GlbFile.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace wk::assetgen {

// The shared 21-joint human rig: T-pose with every joint frame aligned to the model axes
// (x right, y up, z forward), the left limbs on -x.
class HumanRig {
public:
    static constexpr int kJointCount = 21;
    static const std::array<const char*, kJointCount>& jointNames();
    static const std::array<int, kJointCount>& parents();

    // Skeleton for a character of hip height `hip` (the standard one has 100).
    static SkeletonDef skeleton(const std::string& name, float hip);
    // Model-space bind positions of the joints for hip height `hip`.
    static std::array<glm::vec3, kJointCount> bindPositions(float hip);

    // The standard clips, authored on the hip-100 skeleton.
    static std::vector<ClipDef> standardClips();
    // A one-frame reference pose clip (identity rotations, the skeleton's translations).
    static ClipDef poseClip(const std::string& name, float hip);

    // Quaternion from the posing code's Euler convention: q = qz(ez) * qy(ey) * qx(ex), degrees.
    static glm::quat euler(float xDeg, float yDeg, float zDeg);

    // One full pose: per-joint Euler angles (degrees) and the hip translation.
    struct Pose {
        std::array<glm::vec3, kJointCount> euler{};
        glm::vec3 hip{0, 100, 0};
    };
    // Samples poseAt every 40 ms over [0, lengthMs] into a clip. When `grounded`, the hip height is
    // set so that the lower ankle stays at 0.1 H.
    static ClipDef sampleClip(const std::string& name, bool loop, int lengthMs,
                              const std::function<Pose(float phase)>& poseAt, bool grounded, int stepMs = 40);
};

}  // namespace wk::assetgen
