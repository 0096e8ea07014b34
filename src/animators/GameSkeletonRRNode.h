#pragma once

#include "animators/GameSkeletonCompositeState.h"
#include "platform/anim/AnimationNode.h"

#include <glm/glm.hpp>

#include <vector>

// Retarget: fits a clip recorded on any human to one character. It keeps the input's joint
// rotations, scales the hip translation (joint 1) by rootTransScale and puts the character's own
// bone offsets in place of every other translation.
class GameSkeletonRRNode : public wk::AnimationNode {
public:
    GameSkeletonRRNode() = default;
    explicit GameSkeletonRRNode(std::string name) : wk::AnimationNode(std::move(name)) {}

    std::shared_ptr<wk::AnimationNode> baseInput;
    // The character's hip length over the standard one; positive.
    double rootTransScale = 1.0;
    // One translation per joint id, replacing the input's (all but joint 1).
    std::vector<glm::dvec3> refTransReplace_v;

    // In place: joint 1's translation divided by rootTransScale, so a stored pose is size-free.
    void inverseComputeSkeletonPose(wk::SkeletonPose& pose) const;
    // Same scale, input and translations (copies); unnamed.
    std::shared_ptr<GameSkeletonRRNode> clone() const;

    std::unique_ptr<wk::AnimationState> createState(wk::AnimatorBase& animator) override;
};

class GameSkeletonRRState : public GameSkeletonCompositeState {
public:
    GameSkeletonRRState(wk::AnimatorBase& animator, std::shared_ptr<wk::AnimationNode> node);

protected:
    void updateInputs(double absoluteTime) override;
    void computePose(const wk::Skeleton* skeleton) override;

private:
    GameSkeletonRRNode* rr_;
};
