#pragma once

#include "animators/GameUserCustomSkeletonAnimator.h"

#include <glm/glm.hpp>

#include <limits>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class GameSkeletonDeltaNode;
class GameSkeletonMTNode;
class GameSkeletonRRNode;
class HumanPlayerAnimationSet;

namespace wk {
class CrossfadeNode;
class Entity;
}  // namespace wk

// One human's animator over the level's shared human set. It keeps one graph playing:
// delta(retarget(base clip, or a 160 ms crossfade from the previous base clip to the next)),
// through four nodes of its own named "anim_" + unique name + "_Transition", "_RR", "_Delta"
// and "_BoneMoveTo". anim_BaseClip is the only thing that advances it in play.
class HumanPlayerSkeletonAnimator : public GameUserCustomSkeletonAnimator {
public:
    static constexpr int HUMAN_ANIM_TRANSITION = 160;
    static constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

    // Finds the shared human element in the human's level and adds the human's nodes to its set.
    // Fails when the level has no such element.
    HumanPlayerSkeletonAnimator(GameObject* humanPlayer, const wk::Skeleton* skeleton, const wk::SkeletonPose& referencePose);
    ~HumanPlayerSkeletonAnimator() override;

    // The human's neutral pose, 21 joint poses.
    wk::SkeletonPose refSkeletonPose;
    // Entry j: the (squared) length of joint j's offset from its parent in the reference pose;
    // entry 1 is the hip length, the human's unit of size.
    std::vector<double> refSkeletonBoneLengthSquare_v;
    std::vector<double> refSkeletonBoneLength_v;

    std::string DeltaNodeName() const override;
    std::string RRNodeName() const override;
    std::string TransitionNodeName() const;
    std::string BoneMoveToNodeName() const;

    GameSkeletonRRNode* rrNode() const { return rr_.get(); }
    GameSkeletonDeltaNode* deltaNode() const { return delta_.get(); }
    wk::CrossfadeNode* transitionNode() const { return transition_.get(); }
    GameSkeletonMTNode* boneMoveToNode() const { return moveTo_.get(); }
    HumanPlayerAnimationSet* humanAnimationSet() const { return humanSet_; }

    // The retarget node's input: the base clip, or the crossfade node while one runs.
    wk::AnimationNode* getBaseClip() const;

    // Switches the base clip (crossfading unless told not to), keeps each clip's position across
    // switches and speed changes, and advances the animation by one 40 ms step. A name the set
    // holds no clip under counts as none; a NaN, 0, negative or infinite speed and a NaN phase
    // leave that value as it is.
    void anim_BaseClip(const std::string& clipName = {}, double clipSpeed = NONE, double phase = NONE,
                       bool bNeedTransition = true);

    // The scene position of a joint of the human's current (last evaluated) pose, through the
    // scene transform of the mesh it draws; false for a joint the skeleton lacks.
    bool getSceneSkeletonTranslation(int jointIndex, const wk::Entity& mesh, glm::dvec3& out) const;

protected:
    // Ends a crossfade: the target clip then plays on directly.
    void notifyStateEnd(wk::AnimationState& state) override;

private:
    static HumanPlayerAnimationSet* sharedSetOf(GameObject* humanPlayer);
    std::string nodeName(const char* suffix) const;

    GameObject* humanPlayer_;
    HumanPlayerAnimationSet* humanSet_;
    wk::SkeletonPose backupPose_;
    std::shared_ptr<wk::CrossfadeNode> transition_;
    std::shared_ptr<GameSkeletonRRNode> rr_;
    std::shared_ptr<GameSkeletonDeltaNode> delta_;
    std::shared_ptr<GameSkeletonMTNode> moveTo_;
};
