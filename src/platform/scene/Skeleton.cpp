/*
 * Builds a joint hierarchy one joint at a time and turns poses into matrices. Adding a joint
 * derives its parent-relative bind pose from the inverse bind matrices; a pose is later chained
 * from parent to child into model matrices, which the palette step multiplies by those same
 * inverse bind matrices. The chaining is one forward pass and relies on addJoint refusing a parent
 * that is not already stored.
 */
#include "platform/scene/Skeleton.h"

#include "platform/core/PlatformError.h"
#include "platform/scene/SceneMath.h"

#include <glm/gtc/matrix_transform.hpp>

namespace wk {

void Skeleton::addJoint(Joint joint) {
    const int index = static_cast<int>(joints_.size());
    if (joint.parentIndex < -1 || joint.parentIndex >= index) {
        throw PlatformError("skeleton joint \"" + joint.name + "\" has parent " +
                            std::to_string(joint.parentIndex) + ", which does not come before it");
    }
    // Bind pose relative to the parent: invBind(parent) * bindModel(joint).
    const glm::dmat4 bindModel = glm::inverse(joint.inverseBindPose);
    const glm::dmat4 local =
        joint.parentIndex >= 0
            ? joints_[static_cast<std::size_t>(joint.parentIndex)].inverseBindPose * bindModel
            : bindModel;
    JointPose pose;
    pose.translation = glm::dvec3(local[3]);
    pose.orientation = glm::normalize(glm::quat_cast(SceneMath::rotationPart(local)));
    // Both vectors grow together so that one index serves both; the joint is moved last because
    // its fields are read above.
    bindPoses_.push_back(pose);
    joints_.push_back(std::move(joint));
}

int Skeleton::jointIndex(const std::string& name) const {
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        if (joints_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

SkeletonPose Skeleton::makeBindPose() const { return SkeletonPose{bindPoses_}; }

void Skeleton::computeModelMatrices(const SkeletonPose& pose, std::vector<glm::dmat4>& out) const {
    out.resize(joints_.size());
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        const JointPose& jp = i < pose.jointPoses.size() ? pose.jointPoses[i] : bindPoses_[i];
        glm::dmat4 local = glm::mat4_cast(jp.orientation);
        local[3] = glm::dvec4(jp.translation, 1.0);
        const int parent = joints_[i].parentIndex;
        // The parent's index is smaller than i, so its entry in out is already final here.
        out[i] = parent >= 0 ? out[static_cast<std::size_t>(parent)] * local : local;
    }
}

void Skeleton::computePalette(const std::vector<glm::dmat4>& model, std::vector<glm::mat4>& out) const {
    out.resize(joints_.size());
    for (std::size_t i = 0; i < joints_.size() && i < model.size(); ++i) {
        out[i] = glm::mat4(model[i] * joints_[i].inverseBindPose);
    }
}

}  // namespace wk
