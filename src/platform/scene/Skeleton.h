#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace wk {

// One joint's pose relative to its parent: rotation then translation (local = T * R).
struct JointPose {
    glm::dquat orientation{1.0, 0.0, 0.0, 0.0};  // (w, x, y, z), unit length
    glm::dvec3 translation{0.0};
};

// A pose of a skeleton, one entry per joint in joint order. A shorter (sparse) pose leaves the
// remaining joints in their bind pose.
struct SkeletonPose {
    std::vector<JointPose> jointPoses;
};

struct Joint {
    std::string name;
    int parentIndex = -1;
    glm::dmat4 inverseBindPose{1.0};  // model space -> joint space in the bind pose
};

// Joints in id order; each parent precedes its children.
class Skeleton {
public:
    // Throws PlatformError when the parent does not come earlier.
    void addJoint(Joint joint);
    std::size_t jointCount() const { return joints_.size(); }
    const Joint& joint(std::size_t i) const { return joints_[i]; }
    int jointIndex(const std::string& name) const;  // -1 when absent

    // The bind pose's parent-relative pose of joint i.
    const JointPose& bindPose(std::size_t i) const { return bindPoses_[i]; }
    SkeletonPose makeBindPose() const;

    // Model-space joint matrices: model(i) = model(parent) * T(translation) * R(orientation).
    // out is resized to jointCount.
    void computeModelMatrices(const SkeletonPose& pose, std::vector<glm::dmat4>& out) const;
    // Skinning matrices: model(i) * inverseBindPose(i), in float for the renderer.
    void computePalette(const std::vector<glm::dmat4>& model, std::vector<glm::mat4>& out) const;

private:
    std::vector<Joint> joints_;
    std::vector<JointPose> bindPoses_;
};

}  // namespace wk
