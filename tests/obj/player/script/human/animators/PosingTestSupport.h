/*
 * Sets up a human whose joints a test can turn, read back and compare. The constructor loads the
 * assets, births the common element, picks a skeleton with its matching reference pose and builds
 * the animator over them; a test must check ok before using the rest. The setters write into the
 * animator's delta pose and then run deltaUpdate(0), so that the readers see the new pose. Pose
 * comparison stands apart and needs no animator.
 */
#pragma once

#include "GeneratedHumanAssets.h"

#include "animators/GameSkeletonDeltaNode.h"
#include "animators/GameSkeletonMTNode.h"
#include "platform/anim/SkeletonClipNode.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

// Lets tests run two single steps of the animator. The clamp starts from the joint's present
// parent-relative orientation and refreshes the pose afterwards; bodyIK passes its target straight
// on and does no refresh of its own.
struct HumanPlayerSkeletonAnimatorTestAccess {
    static void clamp(HumanPlayerSkeletonAnimator& a, int joint) {
        a.makeBoneInConstraint(joint, a.parentOrientation(joint));
        a.deltaUpdate(0);
    }
    static void bodyIK(HumanPlayerSkeletonAnimator& a, int hand, const glm::dvec3& target) {
        a.setDeltaSkelPose_BodyIK_DeltaMove_Hand(hand, target);
    }
};

// A generated human to pose: the standard rig (frame 0 of "anim_human_pose") or a generated
// character, over the generated clips, with the T-pose as its base clip unless told otherwise.
namespace posingtest {

using namespace humantest;
using H = HumanSkeletonConst;

constexpr double kPi = glm::pi<double>();
inline double deg(double d) { return d * kPi / 180.0; }

struct Posed {
    static constexpr const char* TPOSE = "test_tpose";

    // Starts without the common element, which the constructor births once the assets are loaded.
    // Declared first so that it is destroyed last: the animator below points at a human this world
    // owns.
    HumanWorld w{false};
    std::unique_ptr<wk::Skeleton> ownSkeleton;
    // Points either at ownSkeleton or at a skeleton held by the world's asset store; never freed
    // through this pointer.
    const wk::Skeleton* skeleton = nullptr;
    wk::SkeletonPose ref;
    std::unique_ptr<HumanPlayerSkeletonAnimator> a;
    bool ok = false;

    // `character` is a base name such as "andy"; empty for the standard rig.
    explicit Posed(const std::string& character = {}, bool tPose = true) {
        // The standard rig still needs the generated clips, so an empty name loads the "g_ada.glb"
        // file, while "andy" loads "g_andy.glb".
        const std::string file = character.empty() ? "g_ada.glb" : "g_" + character + ".glb";
        if (!loadHumanAssets(w, file, nullptr)) return;
        w.bear();
        if (character.empty()) {
            ref = w.element->humanStandardSkeletonPose();
            ownSkeleton = skeletonOf(ref);
            skeleton = ownSkeleton.get();
        } else {
            // For "andy" these are "skel_andy" and "anim_andy_pose". If either is absent or of the
            // wrong kind, the constructor returns early with ok false and no animator.
            const EngineAsset* s = w.game.store().getAsset("skel_" + character);
            const EngineAsset* p = w.game.store().getAsset("anim_" + character + "_pose");
            if (!s || !s->skeleton() || !p || !p->clip()) return;
            skeleton = s->skeleton();
            ref = p->clip()->frames.at(0);
        }
        a = std::make_unique<HumanPlayerSkeletonAnimator>(w.human("Kit"), skeleton, ref);
        if (tPose) {
            // The T-pose as the base clip: then every parent-relative orientation is the delta's.
            auto clip = std::make_shared<wk::SkeletonClipNode>(TPOSE);
            // Keeps the reference translations, and so the bone lengths, and resets just the
            // orientations to identity.
            wk::SkeletonPose frame = ref;
            for (auto& jp : frame.jointPoses) jp.orientation = glm::dquat(1, 0, 0, 0);
            clip->addFrame(frame, 0);
            clip->looping = true;
            if (!w.set().hasNode(TPOSE)) w.set().addNode(clip);
            a->anim_BaseClip(TPOSE, NAN, NAN, false);
        }
        ok = true;
    }

    // The reference length of joint 1, the hip, handy as a unit for distances that must fit rigs
    // of different size.
    double L() const { return a->refSkeletonBoneLength_v[1]; }
    wk::SkeletonPose& delta() { return a->deltaNode()->deltaSkeletonPose; }
    // P and Q read a joint in model space; the lower-case q reads its orientation relative to the
    // parent.
    glm::dvec3 P(int j) const {
        glm::dvec3 p;
        a->getJointModelPosition(j, p);
        return p;
    }
    glm::dquat Q(int j) const {
        glm::dquat q;
        a->getJointModelOrientation(j, q);
        return q;
    }
    glm::dquat q(int j) const {
        glm::dquat r;
        a->getJointParentOrientation(j, r);
        return r;
    }
    // Makes joint j's parent-relative orientation `target` through the delta pose.
    void setParentOrientation(int j, const glm::dquat& target) {
        // The current orientation is base * delta, so base is recovered by multiplying with the
        // delta's inverse, and the new delta is inverse(base) * target. With a base of 30 degrees
        // about x and a target of 90, the delta becomes 60. The conjugate equals the inverse just
        // for unit quaternions, hence the normalizing.
        const glm::dquat now = q(j), d = delta().jointPoses[j].orientation;
        const glm::dquat base = now * glm::conjugate(glm::normalize(d));
        delta().jointPoses[j].orientation = glm::normalize(glm::conjugate(base) * target);
        a->deltaUpdate(0);
    }
    void setEuler(int j, const glm::dvec3& degrees) {
        setParentOrientation(j, H::fromEuler(glm::dvec3(deg(degrees.x), deg(degrees.y), deg(degrees.z))));
    }
    // Every joint but the base (which no move turns) inside its limits, so that the opening
    // clamps of a move change nothing.
    void clampAll() {
        for (int j = 1; j < N; ++j) HumanPlayerSkeletonAnimatorTestAccess::clamp(*a, j);
    }
    bool allInside(const std::vector<int>& joints) const {
        for (int j : joints)
            if (!a->getBoneInConstraint(j, q(j))) return false;
        return true;
    }
    bool deltaFinite() {
        for (const auto& jp : delta().jointPoses) {
            const glm::dquat& o = jp.orientation;
            const glm::dvec3& t = jp.translation;
            // One NaN or infinity among the seven numbers makes the whole sum non-finite, so a
            // single test covers them.
            if (!std::isfinite(o.w + o.x + o.y + o.z + t.x + t.y + t.z)) return false;
        }
        return true;
    }
};

// Compares joint by joint, with the tolerance applied to the translation distance and to the
// quaternion distance separately; poses of different joint counts are never the same.
inline bool samePose(const wk::SkeletonPose& x, const wk::SkeletonPose& y, double tol = 1e-9) {
    if (x.jointPoses.size() != y.jointPoses.size()) return false;
    for (std::size_t j = 0; j < x.jointPoses.size(); ++j) {
        const auto &a = x.jointPoses[j], &b = y.jointPoses[j];
        if (glm::length(a.translation - b.translation) > tol) return false;
        const glm::dquat &p = a.orientation, &q = b.orientation;
        // A quaternion and its negative are the same rotation. For (1, 0, 0, 0) and (-1, 0, 0, 0)
        // the difference has length 2 but the sum has length 0, so the smaller of the two counts.
        if (std::min(glm::length(p - q), glm::length(p + q)) > tol) return false;
    }
    return true;
}

}  // namespace posingtest

