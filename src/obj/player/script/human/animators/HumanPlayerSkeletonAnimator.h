#pragma once

#include "animators/GameUserCustomSkeletonAnimator.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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

    // Posing. Every operation edits the delta pose only, keeps the joints it turns inside their
    // limits, writes nothing that is not finite, and leaves the animator re-evaluated. Offsets,
    // targets and model orientations are in the human's model space.

    // Joint limits: whether the parent-relative rotation lies within the joint's limits by its
    // Euler triple or by the alternative one; the passing triple goes to `outEuler`.
    bool getBoneInConstraint(int boneIndex, const glm::dquat& q, glm::dvec3* outEuler = nullptr) const;

    // Forward kinematics: adds Euler steps to the joint (the hip turns in its own frame); a step
    // that would leave the limits is refused whole.
    void setDeltaSkelPose_BoneFK_DeltaRotate(int boneIndex, double deltaRotateX, double deltaRotateY, double deltaRotateZ);
    // Turns the joint toward a model orientation by the largest of the fractions
    // recurseParam, recurseParam (1 - 1 / recurseCount), ... that stays inside its limits.
    void setDeltaSkelPose_BoneFK_RotateTo(int boneIndex, const glm::dquat& targetQuaternion, double recurseParam = 1,
                                          int recurseCount = 12);
    // Shifts the whole body, feet included, by moving the hip.
    void setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(double deltaMoveX, double deltaMoveY, double deltaMoveZ);

    // Inverse kinematics: moves the joint by the offset by turning the joints above it (hip and
    // thighs: by shifting the hip); moves of the spine and hip keep the feet where they stand.
    void setDeltaSkelPose_BoneIK_DeltaMove(int boneIndex, double deltaMoveX, double deltaMoveY, double deltaMoveZ);
    void setDeltaSkelPose_BoneIK_MoveTo(int boneIndex, const glm::dvec3& targetMove);

    // One step of a throw: joints and their target parent-relative orientations, pairwise.
    struct BoneRotateStep {
        std::vector<int> joints;
        std::vector<glm::dquat> targets;
    };
    // Builds the move-to clip through the steps and back; its length in ms. The shown pose is
    // left as it was.
    int setClip_BoneMoveTo_TargetRotate_a(const std::vector<BoneRotateStep>& targetRotate_a);
    // Builds a reach-and-return move-to clip of the hand (7 or 11) by the offset, posed by body IK
    // (mode 0); its length in ms, or -1 when the hand would not get nearer or would miss by 48 or
    // more (nothing is then changed).
    int setClip_BoneMoveTo_DeltaMove(int boneIndex, const glm::dvec3& deltaMove, int mode);

    void resetDeltaSkelPose();
    void resetDeltaSkelPoseOfJoint(int jointIndex);
    // Resets the joints an IK move of the joint turns before it moves.
    void resetDeltaSkelPoseAsMoveJoint(int jointIndex);

protected:
    // Ends a crossfade: the target clip then plays on directly.
    void notifyStateEnd(wk::AnimationState& state) override;

private:
    friend struct HumanPlayerSkeletonAnimatorTestAccess;  // reaches the clamp in tests
    static HumanPlayerAnimationSet* sharedSetOf(GameObject* humanPlayer);

    // Posing helpers (see the posing files).
    wk::SkeletonPose& deltaPose();
    glm::dvec3 modelPosition(int joint) const;
    glm::dquat modelOrientation(int joint) const;
    glm::dquat parentOrientation(int joint) const;
    glm::dvec3 parentPosition(int joint) const;
    void reevaluate() { deltaUpdate(0); }
    // delta(j) = delta(j) x r; dropped when it would not be finite.
    void applyRotation(int joint, const glm::dquat& r);
    // The largest try of r (from `param` down in `count` steps) that keeps the joint inside.
    bool backOffTries(int joint, const glm::dquat& r, double param, int count, glm::dquat& accepted) const;
    void makeBoneInConstraint(int boneIndex, const glm::dquat& targetQuat);
    void clampJoints(const int* joints, int count);
    bool lookAtIk(const glm::dvec3& T, const glm::dvec3& F, const glm::dvec3& E, const glm::dquat& Q, glm::dquat& r) const;
    int calDeltaSkelPose_BoneIK_DeltaMove_Look(const glm::dvec3& offset, int fixID, int effectID);
    void calDeltaSkelPose_BoneIK_DeltaMove_ElbowLook(const glm::dvec3& offset, int fixID, int elbowID,
                                                     const glm::dvec3& effectParCooTran, const glm::dvec3& effectTran,
                                                     double recurseParamMax_Fix, int recurseCountMax_Fix = 1,
                                                     double recurseParamMax_Elbow = 1, int recurseCountMax_Elbow = 1);
    void calDeltaSkelPose_BoneIK_DeltaMove_Cos(const glm::dvec3& offset, int fixID, int effectID, int elbowID, int elbowAxis,
                                               int elbowMode, double recurseParam = 1, int recurseCount = 1);
    // Each moved joint's own operation, by the offset left after its clamps.
    void setDeltaSkelPose_BoneIK_DeltaMove_Chest(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_Abdomen(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_Hip(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_LThigh(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_RThigh(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_Nasion(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_Head(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_LCollar(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_RCollar(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_LForearm(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_RForearm(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_Neck(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_LShldr(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_RShldr(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_LShin(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_RShin(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_LHand(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_RHand(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_LFoot(const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaMove_RFoot(const glm::dvec3& offset);
    // The shared forms: a two-joint aim of the moved joint, a one-joint aim, an arm, a leg.
    void elbowLookJoint(int boneIndex, int fixID, int elbowID, double fixFraction, const glm::dvec3& offset);
    void lookJoint(int boneIndex, int fixID, const glm::dvec3& offset);
    void moveHand(int hand, const glm::dvec3& offset);
    void moveFoot(int foot, const glm::dvec3& offset);
    void setDeltaSkelPose_BoneIK_DeltaTransform_HipWithReservedBone(const glm::dvec3* move, const glm::dquat* turn,
                                                                     int rBoneIndex1, int rBoneIndex2);
    void setDeltaSkelPose_BodyIK_DeltaMove_Hand(int boneIndex, const glm::dvec3& targetPos);
    void setMoveToFrameCount(std::size_t count);
    // Turns a copy of an output pose into a frame that, played under the saved delta, shows it.
    void toMoveToFrame(wk::SkeletonPose& frame) const;
    void copyBaseInputPose(wk::SkeletonPose& out);
    void finishMoveToBuild();
    double hipLength() const { return refSkeletonBoneLength_v[1]; }
    std::string nodeName(const char* suffix) const;

    GameObject* humanPlayer_;
    HumanPlayerAnimationSet* humanSet_;
    wk::SkeletonPose backupPose_;  // the delta pose while a move-to build runs
    wk::SkeletonPose basePoseScratch_;
    std::shared_ptr<wk::CrossfadeNode> transition_;
    std::shared_ptr<GameSkeletonRRNode> rr_;
    std::shared_ptr<GameSkeletonDeltaNode> delta_;
    std::shared_ptr<GameSkeletonMTNode> moveTo_;
};
