/*
 * Wires one human's nodes into the animation set its level shares, then steps them. A base clip,
 * or a crossfade between two, feeds the retarget node, and the delta node lays the posed offsets
 * over its result. The constructor links the graph before it plays the delta node. After that
 * anim_BaseClip swaps the retarget node's input, sets the clocks of the states concerned and
 * advances the animation, while notifyStateEnd replaces a finished crossfade with its target clip.
 */
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"

#include "animators/GameSkeletonDeltaNode.h"
#include "animators/GameSkeletonMTNode.h"
#include "animators/GameSkeletonRRNode.h"
#include "game/GameLevel.h"
#include "obj/base/GameObject.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/script/human/animators/HumanPlayerAnimationSet.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "obj/system/GameObjectManager.h"
#include "platform/anim/CrossfadeNode.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/core/PlatformError.h"

#include <cmath>

namespace {

// Throws rather than returning null, so callers use the result unchecked. The constructor first
// gets here through sharedSetOf in its initializer list, so a level without the element fails
// before any node is added to the shared set.
HumanPlayerCommonElement* commonElementOf(GameObject* humanPlayer) {
    GameLevel* level = humanPlayer ? humanPlayer->gameLevel() : nullptr;
    GameObjectManager* registry = level ? level->gameObjectManager() : nullptr;
    auto* element = registry ? dynamic_cast<HumanPlayerCommonElement*>(
                                   registry->findByName(HumanPlayerCommonElement::UNIQUE_NAME))
                             : nullptr;
    if (!element || !element->humanStandardAnimationSet())
        throw wk::PlatformError("HumanPlayerSkeletonAnimator: the level has no born HumanPlayerCommonElement");
    return element;
}

// Speeds that cannot play count as none.
double playableSpeed(double speed) { return std::isfinite(speed) && speed > 0.0 ? speed : HumanPlayerSkeletonAnimator::NONE; }

}  // namespace

HumanPlayerAnimationSet* HumanPlayerSkeletonAnimator::sharedSetOf(GameObject* humanPlayer) {
    return commonElementOf(humanPlayer)->humanStandardAnimationSet();
}

HumanPlayerSkeletonAnimator::HumanPlayerSkeletonAnimator(GameObject* humanPlayer, const wk::Skeleton* skeleton,
                                                         const wk::SkeletonPose& referencePose)
    // The delta node does not exist yet, so the base plays nothing; it is played below.
    : GameUserCustomSkeletonAnimator(sharedSetOf(humanPlayer), skeleton, std::string()),
      refSkeletonPose(referencePose),
      humanPlayer_(humanPlayer),
      humanSet_(static_cast<HumanPlayerAnimationSet*>(animationSet())) {
    const int n = HumanSkeletonConst::JOINT_COUNT;
    // From here on the pose has exactly the skeleton's joint count, so the loop below may index
    // every joint.
    refSkeletonPose.jointPoses.resize(n);
    for (int j = 0; j < n; ++j) {
        backupPose_.jointPoses.emplace_back();
        const glm::dvec3& t = refSkeletonPose.jointPoses[j].translation;
        // An offset of (3, 4, 0) gives 25 here and a length of 5 below.
        refSkeletonBoneLengthSquare_v.push_back(glm::dot(t, t));
        refSkeletonBoneLength_v.push_back(std::sqrt(refSkeletonBoneLengthSquare_v.back()));
    }
    const HumanPlayerCommonElement* element = commonElementOf(humanPlayer);

    transition_ = std::make_shared<wk::CrossfadeNode>(TransitionNodeName());
    transition_->blendDuration = HUMAN_ANIM_TRANSITION;
    humanSet_->addNode(transition_);

    rr_ = std::make_shared<GameSkeletonRRNode>(RRNodeName());
    rr_->baseInput = humanSet_->sharedNode("anim_human_stand");
    const double standardHip = element->humanStandardSkeletonHipLength();
    // Root motion shrinks or grows with the body: a hip length of 45 against a standard of 50
    // gives 0.9. A standard of zero would divide by zero, so the scale then stays 1.
    rr_->rootTransScale = standardHip > 0.0 ? refSkeletonBoneLength_v[1] / standardHip : 1.0;
    for (const wk::JointPose& jp : refSkeletonPose.jointPoses) rr_->refTransReplace_v.push_back(jp.translation);
    humanSet_->addNode(rr_);

    delta_ = std::make_shared<GameSkeletonDeltaNode>(DeltaNodeName());
    delta_->deltaSkeletonPose = HumanSkeletonConst::Instance().humanFrame();
    delta_->baseInput = rr_;
    humanSet_->addNode(delta_);

    // Left unlinked here: this node enters the graph when anim_BaseClip is given its name. As it
    // does not loop, its state gets an end time there.
    moveTo_ = std::make_shared<GameSkeletonMTNode>(BoneMoveToNodeName());
    moveTo_->highQuality = true;
    moveTo_->looping = false;
    moveTo_->fixedFrameRate = false;
    humanSet_->addNode(moveTo_);

    play(DeltaNodeName());
    // The states of the clips the set holds now, made up front, so that a first switch to one of
    // them during play allocates nothing.
    for (const auto& node : humanSet_->nodes()) {
        if (dynamic_cast<wk::SkeletonClipNode*>(node.get())) getAnimationState(*node);
    }
    getAnimationState(*transition_);
}

HumanPlayerSkeletonAnimator::~HumanPlayerSkeletonAnimator() = default;

// Humans share one set, so the unique name keeps their nodes apart: "bob" and "_RR" give
// "anim_bob_RR". It reads humanPlayer_, which must be set before any node is named.
std::string HumanPlayerSkeletonAnimator::nodeName(const char* suffix) const {
    return std::string("anim_") + humanPlayer_->uniqueName() + suffix;
}

std::string HumanPlayerSkeletonAnimator::DeltaNodeName() const { return nodeName("_Delta"); }
std::string HumanPlayerSkeletonAnimator::RRNodeName() const { return nodeName("_RR"); }
std::string HumanPlayerSkeletonAnimator::TransitionNodeName() const { return nodeName("_Transition"); }
std::string HumanPlayerSkeletonAnimator::BoneMoveToNodeName() const { return nodeName("_BoneMoveTo"); }

wk::AnimationNode* HumanPlayerSkeletonAnimator::getBaseClip() const { return rr_->baseInput.get(); }

void HumanPlayerSkeletonAnimator::anim_BaseClip(const std::string& clipName, double clipSpeed, double phase,
                                                bool bNeedTransition) {
    const double now = absoluteTime();
    const std::shared_ptr<wk::AnimationNode> T = transition_;
    std::shared_ptr<wk::AnimationNode> C = clipName.empty() ? nullptr : humanSet_->sharedNode(clipName);
    // The set also holds the graph nodes; taking the delta node as a base clip, for one, would
    // make the graph its own input.
    if (C && !dynamic_cast<wk::SkeletonClipNode*>(C.get())) C = nullptr;  // only clips are base clips

    if (C) {
        wk::AnimationState* S = getAnimationState(*C);
        bool restart = false;
        if (C == moveTo_) {
            auto* mt = static_cast<GameSkeletonMTState*>(S);
            if (mt->MTID != moveTo_->MTID) {
                // Rebuilt frames: play them from their beginning.
                mt->MTID = moveTo_->MTID;
                // The restart is needed even when this node is already the base input, because the
                // new frames can have another length and so another end time.
                mt->phase(0.0);
                restart = true;
            }
        }
        // Naming the clip that already plays changes no input, so a caller can pass the same name
        // on each tick.
        if (rr_->baseInput != C) {
            if (rr_->baseInput == T) {
                if (!bNeedTransition) {
                    rr_->baseInput = C;
                    restart = true;
                } else if (transition_->inputB != C) {
                    // The running crossfade keeps its timing and now blends toward C.
                    transition_->inputA = transition_->inputB;
                    // With stand to walk 60 ms in, a request for run makes it walk to run over the
                    // 100 ms that remain.
                    transition_->inputB = C;
                    restart = true;
                }
            } else if (bNeedTransition) {
                transition_->inputA = rr_->baseInput;
                transition_->inputB = C;
                wk::AnimationState* ts = getAnimationState(*T);
                // The same state serves each crossfade, so its clock is set anew: one begun at
                // 1000 ends at 1160.
                ts->setLimit(now + HUMAN_ANIM_TRANSITION);
                ts->setOffset(now);
                ts->phase(0.0);
                rr_->baseInput = T;
                restart = true;
            } else {
                rr_->baseInput = C;
                restart = true;
            }
        }
        if (restart) {
            // The clip continues from where it was when it last played.
            const double t = S->time();
            // At 5000, a clip stopped at 300 gets the offset 4700. If it does not loop and lasts
            // 1200 at speed 2, its limit becomes 4700 + 600 = 5300.
            S->setOffset(now - t);
            const auto* clip = static_cast<const wk::SkeletonClipNode*>(C.get());
            if (!clip->looping) S->setLimit(now - t + clip->totalDuration() / S->speed());
        }
    }

    // Without a usable name, speed and phase go to the clip now playing, or to the one a running
    // crossfade leads to.
    std::shared_ptr<wk::AnimationNode> K = C ? C : (rr_->baseInput == T ? transition_->inputB : rr_->baseInput);
    wk::AnimationState* SK = K ? getAnimationState(*K) : nullptr;
    const double speed = playableSpeed(clipSpeed);
    if (SK && !std::isnan(speed) && speed != SK->speed()) {
        // Time times speed is the position in the clip and must not jump: 300 at speed 1 becomes
        // 150 at speed 2. The end time of a clip that does not loop moves with it.
        const double t = SK->time() * SK->speed() / speed;
        SK->setSpeed(speed);
        SK->setOffset(now - t);
        const auto* clip = dynamic_cast<const wk::SkeletonClipNode*>(K.get());
        if (clip && !clip->looping) SK->setLimit(now - t + clip->totalDuration() / speed);
    }
    // Set last, so that a given phase overrides the position kept by the steps above.
    if (SK && !std::isnan(phase)) SK->phase(phase);

    // Runs on every call, even one without arguments, so a second call in the same tick would play
    // the animation at double pace.
    deltaUpdate(40);
}

void HumanPlayerSkeletonAnimator::notifyStateEnd(wk::AnimationState& state) {
    // Other states end here too, such as clips that do not loop; the input changes only for this
    // human's own crossfade while it feeds the playing graph.
    if (activeNode() == delta_.get() && delta_->baseInput == rr_ && rr_->baseInput == transition_ &&
        &state == getAnimationState(*transition_)) {
        // The target's clock is left alone, so the clip goes on from the position it reached
        // during the blend.
        rr_->baseInput = transition_->inputB;
    }
}

bool HumanPlayerSkeletonAnimator::getSceneSkeletonTranslation(int jointIndex, const wk::Entity& mesh,
                                                              glm::dvec3& out) const {
    return getJointScenePosition(jointIndex, mesh, out);
}
