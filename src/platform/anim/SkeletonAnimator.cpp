/*
 * Turns the active state's pose into joint matrices and hands them to the registered meshes.
 * evaluate, which the base class calls from play and deltaUpdate, fills output_ with one pose per
 * joint, computes model_ from it and passes model_ to each mesh. The joint queries read these
 * stored results and compute no new pose: the parent ones use output_, the model ones model_, and
 * the scene ones add a mesh's transform to model_.
 */
#include "platform/anim/SkeletonAnimator.h"

#include "platform/anim/SkeletonAnimationState.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/SceneMath.h"

#include <algorithm>

namespace wk {

SkeletonAnimator::SkeletonAnimator(AnimationSet* animationSet, const Skeleton* skeleton)
    : AnimatorBase(animationSet), skeleton_(skeleton) {
    if (skeleton_) {
        // Starting from the bind pose gives queries and meshes usable matrices before anything is
        // played.
        output_ = skeleton_->makeBindPose();
        skeleton_->computeModelMatrices(output_, model_);
    }
}

SkeletonAnimator::~SkeletonAnimator() = default;

// The mesh is kept as a plain pointer that evaluate dereferences, so it has to be removed before
// it is destroyed. Adding it twice has no effect.
void SkeletonAnimator::addMesh(Mesh* mesh) {
    if (!mesh || std::find(meshes_.begin(), meshes_.end(), mesh) != meshes_.end()) return;
    meshes_.push_back(mesh);
    // A mesh that joins late takes the current pose at once instead of waiting for the next
    // evaluation.
    if (!model_.empty()) mesh->setJointModelMatrices(model_);
}

void SkeletonAnimator::removeMesh(Mesh* mesh) { std::erase(meshes_, mesh); }

SkeletonAnimationState* SkeletonAnimator::activeSkeletonState() const {
    // Null both when nothing is active and when the active state yields no skeleton pose; evaluate
    // then shows the bind pose.
    return dynamic_cast<SkeletonAnimationState*>(activeState());
}

SkeletonAnimationState* SkeletonAnimator::getSkeletonState(AnimationNode& node) {
    return dynamic_cast<SkeletonAnimationState*>(getAnimationState(node));
}

void SkeletonAnimator::evaluate() {
    if (!skeleton_) return;
    SkeletonAnimationState* state = activeSkeletonState();
    const std::size_t n = skeleton_->jointCount();
    output_.jointPoses.resize(n);
    const SkeletonPose* pose = state ? &state->skeletonPose(skeleton_) : nullptr;
    for (std::size_t j = 0; j < n; ++j) {
        // A pose may be shorter than the skeleton: with 30 joints and 28 poses, joints 28 and 29
        // take their bind pose. Surplus poses are ignored.
        output_.jointPoses[j] =
            pose && j < pose->jointPoses.size() ? pose->jointPoses[j] : skeleton_->bindPose(j);
    }
    skeleton_->computeModelMatrices(output_, model_);
    for (Mesh* mesh : meshes_) mesh->setJointModelMatrices(model_);
}

bool SkeletonAnimator::getJointModelPosition(int joint, glm::dvec3& out) const {
    if (!validJoint(joint)) return false;
    // Column 3 of the matrix holds the translation, which is the joint's origin in model space.
    out = glm::dvec3(model_[static_cast<std::size_t>(joint)][3]);
    return true;
}

bool SkeletonAnimator::getJointModelOrientation(int joint, glm::dquat& out) const {
    if (!validJoint(joint)) return false;
    // quat_cast expects a pure rotation, so the rotation part is taken out first.
    out = glm::normalize(glm::quat_cast(SceneMath::rotationPart(model_[static_cast<std::size_t>(joint)])));
    return true;
}

bool SkeletonAnimator::getJointParentOrientation(int joint, glm::dquat& out) const {
    if (!validJoint(joint)) return false;
    out = output_.jointPoses[static_cast<std::size_t>(joint)].orientation;
    return true;
}

bool SkeletonAnimator::getJointParentPosition(int joint, glm::dvec3& out) const {
    if (!validJoint(joint)) return false;
    out = output_.jointPoses[static_cast<std::size_t>(joint)].translation;
    return true;
}

// The matrices are common to all meshes of this animator, so the caller names the one whose scene
// transform applies; whether it is registered is not checked.
bool SkeletonAnimator::getJointScenePosition(int joint, const Entity& mesh, glm::dvec3& out) const {
    if (!validJoint(joint)) return false;
    out = glm::dvec3(mesh.sceneTransform() * model_[static_cast<std::size_t>(joint)][3]);
    return true;
}

bool SkeletonAnimator::getJointSceneOrientation(int joint, const Entity& mesh, glm::dquat& out) const {
    if (!validJoint(joint)) return false;
    // The joint matrix applies first, then the mesh's transform, so the order of the factors
    // matters.
    const glm::dmat4 m = mesh.sceneTransform() * model_[static_cast<std::size_t>(joint)];
    out = glm::normalize(glm::quat_cast(SceneMath::rotationPart(m)));
    return true;
}

}  // namespace wk
