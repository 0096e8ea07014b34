#pragma once

#include "platform/anim/AnimatorBase.h"
#include "platform/scene/Skeleton.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace wk {

class Entity;
class Mesh;
class SkeletonAnimationState;

// Plays skeleton nodes of a set on one skeleton. Each evaluation (in play and deltaUpdate only)
// stores the output pose, one parent-relative joint pose per joint (joints the pose lacks keep
// their bind pose), and the model-space joint matrices, and hands the matrices to every mesh it
// drives, whose palettes follow. The joint queries read that stored evaluation. The animator
// never moves its meshes: a clip's root movement stays in the root joint.
class SkeletonAnimator : public AnimatorBase {
public:
    SkeletonAnimator(AnimationSet* animationSet, const Skeleton* skeleton);
    ~SkeletonAnimator() override;

    const Skeleton* skeleton() const { return skeleton_; }

    // The meshes whose joints follow this animator; a mesh takes the last evaluation at once.
    void addMesh(Mesh* mesh);
    void removeMesh(Mesh* mesh);
    const std::vector<Mesh*>& meshes() const { return meshes_; }

    SkeletonAnimationState* activeSkeletonState() const;
    // The state of a node as a skeleton state; none for nodes of other kinds.
    SkeletonAnimationState* getSkeletonState(AnimationNode& node);

    const SkeletonPose& outputPose() const { return output_; }
    const std::vector<glm::dmat4>& jointModelMatrices() const { return model_; }

    // Joint queries on the last evaluation; false (out untouched) for a joint the skeleton lacks.
    bool getJointModelPosition(int joint, glm::dvec3& out) const;
    bool getJointModelOrientation(int joint, glm::dquat& out) const;
    bool getJointParentOrientation(int joint, glm::dquat& out) const;
    // The joint's origin in its parent's frame.
    bool getJointParentPosition(int joint, glm::dvec3& out) const;
    // Through the scene transform of the entity the skeleton is drawn by.
    bool getJointScenePosition(int joint, const Entity& mesh, glm::dvec3& out) const;
    bool getJointSceneOrientation(int joint, const Entity& mesh, glm::dquat& out) const;

protected:
    void evaluate() override;

private:
    bool validJoint(int joint) const {
        return joint >= 0 && static_cast<std::size_t>(joint) < model_.size();
    }

    const Skeleton* skeleton_;
    std::vector<Mesh*> meshes_;
    SkeletonPose output_;
    std::vector<glm::dmat4> model_;
};

}  // namespace wk
