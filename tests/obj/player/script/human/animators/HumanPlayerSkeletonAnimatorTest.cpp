/*
 * Drives a HumanPlayerSkeletonAnimator over a shared animation set and checks the base clip, clip
 * times and poses it leaves. A call of anim_BaseClip picks a clip by name and moves the animator
 * on by one tick of 40 ms, so the expected times follow from the exact number of calls. A change
 * of clip normally goes through the transition node, which is the base clip until the fade's
 * fourth tick hands over to the target. The delta node is the active one, so a change to the delta
 * pose shows after the next evaluation.
 */
#include "HumanTestSupport.h"

#include "animators/GameSkeletonDeltaNode.h"
#include "animators/GameSkeletonMTNode.h"
#include "animators/GameSkeletonRRNode.h"
#include "platform/anim/CrossfadeNode.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace humantest;

struct Human {
    // The animator gets a raw pointer to the skeleton and a human of this world, so it is declared
    // after both and destroyed before them.
    HumanWorld w;
    std::unique_ptr<wk::Skeleton> skeleton = humantest::skeleton(100);
    std::unique_ptr<HumanPlayerSkeletonAnimator> a;
    Human() { a = std::make_unique<HumanPlayerSkeletonAnimator>(w.human("Ada"), skeleton.get(), referencePose(100)); }
    std::string base() const { return a->getBaseClip()->name(); }
    wk::AnimationState& state(const std::string& name) { return *a->getAnimationStateByName(name); }
    void ticks(int n, const std::string& clip, double speed = NAN) {
        for (int i = 0; i < n; ++i) a->anim_BaseClip(clip, speed);
    }
};

TEST(HumanPlayerSkeletonAnimator, BuildsItsNodeGraphInTheSharedSet) {
    Human h;
    for (const char* suffix : {"_Transition", "_RR", "_Delta", "_BoneMoveTo"})
        EXPECT_TRUE(h.w.set().hasNode(std::string("anim_Ada") + suffix)) << suffix;
    EXPECT_EQ(h.a->DeltaNodeName(), "anim_Ada_Delta");
    EXPECT_EQ(h.a->RRNodeName(), "anim_Ada_RR");
    EXPECT_EQ(h.a->TransitionNodeName(), "anim_Ada_Transition");
    EXPECT_EQ(h.a->BoneMoveToNodeName(), "anim_Ada_BoneMoveTo");
    EXPECT_EQ(h.a->activeNode()->name(), "anim_Ada_Delta");
    EXPECT_EQ(h.base(), "anim_human_stand");
    EXPECT_EQ(h.a->rrNode()->rootTransScale, 1);
    EXPECT_DOUBLE_EQ(h.a->refSkeletonBoneLength_v[1], 100);
    // Bone 3 is 30 long here, and 30 * 30 = 900.
    EXPECT_DOUBLE_EQ(h.a->refSkeletonBoneLengthSquare_v[3], 900);
    EXPECT_EQ(h.a->deltaNode()->deltaSkeletonPose.jointPoses.size(), 21u);
    EXPECT_TRUE(h.a->boneMoveToNode()->highQuality);
    EXPECT_FALSE(h.a->boneMoveToNode()->looping);
    // The pose at time 0 shows before any advance.
    EXPECT_DOUBLE_EQ(h.a->outputPose().jointPoses[1].translation.y, 100);

    auto tallSkeleton = humantest::skeleton(200);
    HumanPlayerSkeletonAnimator tall(h.w.human("Tall"), tallSkeleton.get(), referencePose(200));
    // The root scale is the hip length over 100: 200 / 100 = 2, which lifts the stand's hip from
    // 100 to 200.
    EXPECT_EQ(tall.rrNode()->rootTransScale, 2);
    EXPECT_DOUBLE_EQ(tall.outputPose().jointPoses[1].translation.y, 200);
}

TEST(HumanPlayerSkeletonAnimator, FailsWithoutTheSharedElement) {
    HumanWorld w(false);
    auto s = skeleton(100);
    EXPECT_THROW(HumanPlayerSkeletonAnimator(w.human("Ada"), s.get(), referencePose(100)), wk::PlatformError);
}

// The base-clip driver's cases, each a run of calls and what it must leave.
TEST(HumanPlayerSkeletonAnimator, BaseClipDriver) {
    const struct Case {
        const char* what;
        std::function<void(Human&)> run;
    } cases[] = {
        {"same clip only advances",
         [](Human& h) {
             h.ticks(3, "anim_human_stand");
             EXPECT_EQ(h.base(), "anim_human_stand");
             EXPECT_EQ(h.a->absoluteTime(), 120);
             EXPECT_EQ(h.state("anim_human_stand").time(), 120);
         }},
        {"four-tick crossfade",
         [](Human& h) {
             // The first call already moves the fade on by 40 ms, so the fourth reaches 160 and
             // hands over. The walk runs underneath from the first call and therefore stands at
             // 160, not at 0, when it takes over.
             for (int i = 1; i <= 4; ++i) {
                 h.a->anim_BaseClip("anim_human_walk");
                 EXPECT_EQ(h.base(), i < 4 ? "anim_Ada_Transition" : "anim_human_walk") << i;
             }
             EXPECT_EQ(h.state("anim_Ada_Transition").limit(), 160);
             EXPECT_EQ(h.state("anim_human_walk").time(), 160);
             // Halfway, the hip was halfway between stand (at 80) and walk (at 80): both rise alike,
             // so the abdomen's turn is the check of the blend.
         }},
        {"resume where it was left",
         [](Human& h) {
             // Four ticks under the crossfade and one as the base clip: 5 * 40 = 200.
             h.ticks(5, "anim_human_walk");
             EXPECT_EQ(h.state("anim_human_walk").time(), 200);
             h.ticks(10, "anim_human_stand");
             EXPECT_EQ(h.base(), "anim_human_stand");
             // The walk went on under the four crossfade ticks, then stopped.
             EXPECT_EQ(h.state("anim_human_walk").time(), 360);
             // One tick on from 360: a clip that is picked again continues from its stored time.
             h.a->anim_BaseClip("anim_human_walk");
             EXPECT_EQ(h.state("anim_human_walk").time(), 400);
         }},
        {"retargeted two ticks in",
         [](Human& h) {
             // A new target during a fade turns the old target into input A but keeps the fade's
             // clock. Two ticks of walk and two of run make 160 ms, where a fresh fade would end
             // at 80 + 160 = 240.
             h.ticks(2, "anim_human_walk");
             h.a->anim_BaseClip("anim_human_run");
             EXPECT_EQ(h.a->transitionNode()->inputA->name(), "anim_human_walk");
             EXPECT_EQ(h.a->transitionNode()->inputB->name(), "anim_human_run");
             EXPECT_EQ(h.base(), "anim_Ada_Transition");
             h.a->anim_BaseClip("anim_human_run");
             EXPECT_EQ(h.base(), "anim_human_run");
             EXPECT_EQ(h.a->absoluteTime(), 160);
         }},
        {"speed 1 to 2 at 500 of 1000 ms",
         [](Human& h) {
             auto act = wk::SkeletonClipNode::fromClipData(clip("act", false, 1000));
             h.w.set().addCustomAnimation(act);
             h.a->anim_BaseClip("act", NAN, NAN, false);
             // Puts the clip at 500 of 1000 ms. At speed 2 the remaining 500 take 250 ms, so the
             // limit moves to now + 250, and the tick of the same call advances the position by
             // 80.
             h.state("act").phase(0.5);
             const double now = h.a->absoluteTime();
             h.a->anim_BaseClip("act", 2);
             EXPECT_EQ(h.state("act").limit(), now + 250);
             EXPECT_EQ(h.state("act").position(), 500 + 2 * 40);
             EXPECT_EQ(h.state("act").speed(), 2);
         }},
        {"a non-looping clip ends at its end and holds",
         [](Human& h) {
             h.w.set().addCustomAnimation(wk::SkeletonClipNode::fromClipData(clip("act", false, 200)));
             h.a->anim_BaseClip("act", 2, NAN, false);
             // 200 ms of clip at speed 2 last 100 ms. The six ticks make 240 ms, well past that,
             // and the hip must still be at the 200 of the last pose.
             EXPECT_EQ(h.state("act").limit(), 100);
             h.ticks(5, "act");
             EXPECT_EQ(h.base(), "act");
             EXPECT_DOUBLE_EQ(h.a->outputPose().jointPoses[1].translation.y, 200);
         }},
        {"move-to rebuild restarts it",
         [](Human& h) {
             GameSkeletonMTNode& mt = *h.a->boneMoveToNode();
             const std::string name = h.a->BoneMoveToNodeName();
             const wk::SkeletonClipData frames = clip("x", false, 1000);
             mt.frames() = frames.frames;
             mt.durations() = frames.durations;
             // The frames and durations were replaced inside the node, so it has to be told.
             mt.notifyFramesChanged();
             ++mt.MTID;
             h.ticks(1, "anim_human_walk");
             h.a->anim_BaseClip(name, NAN, NAN, false);
             EXPECT_EQ(h.base(), name);
             h.a->anim_BaseClip(name, NAN, NAN, false);
             EXPECT_EQ(h.state(name).time(), 80);
             // The frames stay the same here; the new MTID alone makes the driver start the clip
             // again. The tick of that call counts, so the time is 40 and the clip began 40 ms
             // before absoluteTime().
             ++mt.MTID;
             h.a->anim_BaseClip(name, NAN, NAN, false);
             EXPECT_EQ(h.state(name).time(), 40);
             EXPECT_EQ(h.state(name).limit(), h.a->absoluteTime() - 40 + 1000);
             h.a->anim_BaseClip(name, NAN, NAN, false);
             EXPECT_EQ(h.state(name).time(), 80);
         }},
        {"dropped crossfade",
         [](Human& h) {
             h.a->anim_BaseClip("anim_human_walk");
             // The false cuts straight to the run. The four ticks after it would complete the old
             // fade if it were still alive, and the base clip would then change to the walk.
             h.a->anim_BaseClip("anim_human_run", NAN, NAN, false);
             EXPECT_EQ(h.base(), "anim_human_run");
             h.ticks(4, "anim_human_run");
             EXPECT_EQ(h.base(), "anim_human_run");
         }},
        {"unknown name counts as none",
         [](Human& h) {
             h.ticks(2, "anim_human_walk");
             // With no clip found the call still ticks and still applies the speed, so the fade to
             // the walk goes on. The next call is its fourth tick and completes it at 160 ms.
             h.a->anim_BaseClip("no_such_clip", 3);
             EXPECT_EQ(h.base(), "anim_Ada_Transition");
             EXPECT_EQ(h.state("anim_human_walk").speed(), 3);  // the crossfade's target takes it
             h.a->anim_BaseClip("anim_Ada_RR");  // a node, not a clip
             EXPECT_EQ(h.base(), "anim_human_walk");
             EXPECT_EQ(h.a->absoluteTime(), 160);
         }},
        {"speeds that cannot play",
         [](Human& h) {
             h.ticks(1, "anim_human_stand", 0.25);
             // Each refused speed still costs a tick: with the first call that makes 5 * 40 = 200
             // ms, played at 0.25.
             for (double s : {0.0, -1.0, double(INFINITY), double(NAN)}) h.a->anim_BaseClip("anim_human_stand", s);
             EXPECT_EQ(h.state("anim_human_stand").speed(), 0.25);
             EXPECT_EQ(h.state("anim_human_stand").position(), 0.25 * 200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Human for each case, so absoluteTime() starts at 0 and no clip time carries over.
        Human h;
        c.run(h);
    }
}

TEST(HumanPlayerSkeletonAnimator, CrossfadeBlendsRotationsBetweenTheClips) {
    Human h;
    auto bow = wk::SkeletonClipNode::fromClipData(clip("bow", true, 1000, 0, 90));
    bow->highQuality = true;  // slerp: angles move evenly
    h.w.set().addCustomAnimation(bow);
    h.w.set().addCustomAnimation(wk::SkeletonClipNode::fromClipData(clip("still", true, 1000, 0, 0)));
    // Without a crossfade, so that the fade below starts from this clip alone, at 0 degrees.
    h.a->anim_BaseClip("still", NAN, NAN, false);
    h.state("bow").phase(0.5);  // 45 degrees
    h.a->anim_BaseClip("bow");
    h.a->anim_BaseClip("bow");
    // Two ticks of 160: half way from 0 to the bow, which has moved on to 580 ms (52.2 degrees).
    glm::dquat q;
    ASSERT_TRUE(h.a->getJointParentOrientation(2, q));
    // 580 ms of 1000 is 0.58 * 90 = 52.2 degrees, and half of it 26.1. Exactly half way, a
    // normalized lerp and a slerp agree, so the check holds for either kind of blend.
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 0.5 * 52.2, 1e-6);
}

TEST(HumanPlayerSkeletonAnimator, DeltaPoseShowsOnlyAfterAZeroStep) {
    Human h;
    Human& r = h;
    wk::Mesh body(nullptr);
    body.setSkeleton(r.skeleton.get());
    body.setPosition({500, 0, 0});
    r.a->addMesh(&body);
    glm::dvec3 hand;
    ASSERT_TRUE(r.a->getSceneSkeletonTranslation(11, body, hand));
    const glm::dvec3 before = hand;
    // Written straight into the node, past the animator's own methods, so nothing has evaluated it
    // yet.
    r.a->deltaNode()->deltaSkeletonPose.jointPoses[1].translation = glm::dvec3(0, 30, 0);
    r.a->getSceneSkeletonTranslation(11, body, hand);
    EXPECT_EQ(hand, before);  // the last evaluation
    // A step of zero evaluates the graph again without moving the clock, which absoluteTime()
    // confirms below.
    r.a->deltaUpdate(0);
    r.a->getSceneSkeletonTranslation(11, body, hand);
    EXPECT_NEAR(hand.y - before.y, 30, 1e-9);
    // The mesh stands at x = 500 and the hand has no x of its own in the model, so the result is a
    // scene position.
    EXPECT_NEAR(hand.x, 500, 1e-9);
    EXPECT_EQ(r.a->absoluteTime(), 0);
    // The mesh's y is 0, so the height in the model and in the scene must agree.
    EXPECT_NEAR(body.jointModelMatrices()[11][3].y, hand.y, 1e-9);
    // The joints run from 0 to 20, so 21 is the first index that is refused.
    EXPECT_FALSE(r.a->getSceneSkeletonTranslation(21, body, hand));
}

TEST(HumanPlayerSkeletonAnimator, RemovedClipPlaysOnUntilAnotherIsPicked) {
    Human h;
    h.w.set().addCustomAnimation(wk::SkeletonClipNode::fromClipData(clip("act", true, 1000)));
    h.a->anim_BaseClip("act", NAN, NAN, false);
    h.w.set().removeCustomAnimation("act");
    h.a->anim_BaseClip("act");  // no longer in the set: counts as none
    EXPECT_EQ(h.base(), "act");
    // The state is found through the base clip's node, because the set no longer knows the name.
    // Two ticks give 80.
    EXPECT_EQ(h.a->getAnimationState(*h.a->getBaseClip())->time(), 80);
    // The removed clip can still be faded out of: the change goes through the transition node as
    // usual.
    h.a->anim_BaseClip("anim_human_walk");
    EXPECT_EQ(h.base(), "anim_Ada_Transition");
}

}  // namespace
