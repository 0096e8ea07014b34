// The human animator's whole-body reach, the move-to clips built from posing, and the resets of
// the delta pose.
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"

#include "animators/GameSkeletonDeltaNode.h"
#include "animators/GameSkeletonMTNode.h"
#include "animators/GameSkeletonRRNode.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using H = HumanSkeletonConst;

// The move-to frames' joints; a pose may hold fewer.
std::size_t jointsOf(const wk::SkeletonPose& p) { return std::min<std::size_t>(p.jointPoses.size(), H::JOINT_COUNT); }

bool finite(const glm::dquat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

}  // namespace

// Reaches in stages, each starting from the pose the last one left: clamp, crouch for a low
// target, bring the shoulder within arm's length, then solve the arm. Joints other than the two
// hands are ignored, and a target out of reach is approached as far as the limits let it.
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BodyIK_DeltaMove_Hand(int boneIndex, const glm::dvec3& targetPos) {
    if (boneIndex != H::SKELETONID_LHAND && boneIndex != H::SKELETONID_RHAND) return;
    const glm::dvec3& T = targetPos;
    const int hand = boneIndex, forearm = hand - 1, upper = hand - 2, shoulder = hand - 3;
    const double L = hipLength();
    const auto len = [&](int j) { return refSkeletonBoneLength_v[static_cast<std::size_t>(j)]; };

    static constexpr int kBody[] = {1, 2, 3, 15, 16, 17, 18, 19, 20};
    clampJoints(kBody, 9);
    const int arm[] = {hand, forearm, upper, shoulder};
    clampJoints(arm, 4);
    reevaluate();
    // A target that is not finite everywhere is no place to crouch or lean toward.
    if (!std::isfinite(T.x) || !std::isfinite(T.y) || !std::isfinite(T.z)) return;

    // Crouch for a low target.
    if (T.y - modelPosition(H::SKELETONID_HIP).y < -0.5 * L) {
        // With a hip length of 1, a target 0.6 below the hip lowers it by 0.5. The hip move itself
        // refuses a drop that would end at or below height 0.
        const glm::dvec3 down(0, -0.5 * L, 0);
        setDeltaSkelPose_BoneIK_DeltaTransform_HipWithReservedBone(&down, nullptr, H::SKELETONID_LFOOT, H::SKELETONID_RFOOT);
    }

    // Read after the crouch, which may have carried the shoulder along.
    const glm::dvec3 U = modelPosition(upper), C = modelPosition(shoulder);
    const glm::dvec3 v = U - T;
    const double dist = glm::length(v), reach = len(forearm) + len(hand);
    if (dist > reach) {
        // The shoulder goes where the arm, stretched toward the target, would start.
        const glm::dvec3 S = T + (reach / dist) * v;
        // The shoulder shifts by as much as the upper arm must. With the arm 3 from the target and
        // a reach of 2, both move 1 toward it.
        const glm::dvec3 C2 = C + (S - U);
        const glm::dvec3 A = modelPosition(H::SKELETONID_ABDOMEN);
        const double w = glm::length(A - C2), c = len(shoulder);
        // Chest and shoulder bones form a two-bone chain from the abdomen, so beyond the sum of
        // their lengths C2 cannot be met without moving the abdomen.
        const double maxR = c + len(H::SKELETONID_CHEST), minR = c - len(H::SKELETONID_CHEST);
        if (w < minR || w > maxR) {
            // Re-seat the abdomen on its vertical range at a height the chain reaches C2 from.
            const double l2 = len(H::SKELETONID_ABDOMEN);
            const double h2 = (C2.x - A.x) * (C2.x - A.x) + (C2.z - A.z) * (C2.z - A.z);
            const double low = L - 2 * l2, high = L + l2;
            const double dLow2 = h2 + (C2.y - low) * (C2.y - low), dHigh2 = h2 + (C2.y - high) * (C2.y - high);
            // Squared distances from C2 to the abdomen's vertical segment. With L = 1 and l2 = 0.2
            // the segment runs from 0.6 to 1.2; for C2 at height 1.5 and h2 = 0.04, the nearest is
            // 0.13 and the farthest 0.85.
            const double nearest2 = C2.y > high || C2.y < low ? std::min(dLow2, dHigh2) : h2;
            const double farthest2 = std::max(dLow2, dHigh2);
            if (minR * minR <= farthest2 && maxR * maxR >= nearest2) {
                const double lo = std::sqrt(std::max(nearest2, minR * minR));
                const double hi = std::sqrt(std::min(farthest2, maxR * maxR));
                // The fully stretched chain is preferred when some height in the range is that far
                // from C2; otherwise the middle of the possible lengths is used.
                const double chain = lo <= maxR && maxR <= hi ? maxR : (lo + hi) / 2;
                // The height leg of a right triangle whose other leg is horizontal. A chain of 0.5
                // in that example gives dy of about 0.458, so the heights are 1.958 and 1.042, and
                // only the second is in range.
                const double dy = std::sqrt(std::max(0.0, chain * chain - h2));
                const double first = C2.y + dy, second = C2.y - dy;
                const bool firstCounts = first >= low && first <= high, secondCounts = second >= low && second <= high;
                if (firstCounts || secondCounts) {
                    // The nearer to the present height wins; the higher on a tie, rounding included.
                    const bool firstNearer = std::abs(first - A.y) <= std::abs(second - A.y) + 1e-9 * L;
                    const double yA = firstCounts && (!secondCounts || firstNearer) ? first : second;
                    // Shares the height between leg and abdomen bone in proportion. For L = 1 and
                    // l2 = 0.2, yA = 1.2 gives yH = 1 and an upright bone; yA = 0.6 gives yH =
                    // 0.5, o of about 0.173 and a tilt of 60 degrees.
                    const double yH = yA * L / (L + l2);
                    const double o = std::sqrt(std::max(0.0, l2 * l2 - (yA - yH) * (yA - yH)));
                    // The hip goes back along z by o, so that tilting it forward brings the
                    // abdomen over its old spot.
                    const glm::dvec3 move = glm::dvec3(A.x, yH, A.z - o) - modelPosition(H::SKELETONID_HIP);
                    const double tilt = l2 > 0 ? std::asin(std::clamp(o / l2, -1.0, 1.0)) : 0.0;
                    // Replaces the hip's whole model orientation with the plain tilt; a heading or
                    // roll it had is dropped.
                    const glm::dquat turn = glm::conjugate(modelOrientation(H::SKELETONID_HIP)) *
                                            glm::angleAxis(tilt, glm::dvec3(1, 0, 0));
                    setDeltaSkelPose_BoneIK_DeltaTransform_HipWithReservedBone(&move, &turn, H::SKELETONID_LFOOT,
                                                                              H::SKELETONID_RFOOT);
                }
            }
        }
        // Measured again, since re-seating the abdomen has moved the shoulder.
        const glm::dvec3 shift = C2 - modelPosition(shoulder);
        setDeltaSkelPose_BoneIK_DeltaMove(shoulder, shift.x, shift.y, shift.z);
    }
    if (hand == H::SKELETONID_LHAND)
        setDeltaSkelPose_BoneIK_DeltaMove_LHand(T - modelPosition(hand));
    else
        setDeltaSkelPose_BoneIK_DeltaMove_RHand(T - modelPosition(hand));
}

// Trims and grows at the end, so frames that stay keep their old contents and the builders must
// write each one.
void HumanPlayerSkeletonAnimator::setMoveToFrameCount(std::size_t count) {
    while (moveTo_->frames().size() > count) moveTo_->removeFrame(moveTo_->frames().size() - 1);
    while (moveTo_->frames().size() < count) moveTo_->addFrame(H::Instance().humanFrame(), 0);
}

// Takes the saved delta back out of a shown pose, so that the same delta, laid over the clip
// later, gives that pose again: a hip at 1.2 with a saved shift of 0.2 is stored as 1.0.
// backupPose_ must be filled first. The conjugate goes on the right because deltas are applied
// there.
void HumanPlayerSkeletonAnimator::toMoveToFrame(wk::SkeletonPose& frame) const {
    const auto& saved = backupPose_.jointPoses;
    if (frame.jointPoses.size() > H::SKELETONID_HIP)
        frame.jointPoses[H::SKELETONID_HIP].translation -= saved[H::SKELETONID_HIP].translation;
    for (std::size_t j = 0; j < jointsOf(frame); ++j) {
        glm::dquat& q = frame.jointPoses[j].orientation;
        q = glm::normalize(q * glm::conjugate(glm::normalize(saved[j].orientation)));
    }
    rr_->inverseComputeSkeletonPose(frame);
}

// Makes a copy, so the pose survives later changes to the clip's frames. Without a base input or a
// state for it, the human frame serves instead.
void HumanPlayerSkeletonAnimator::copyBaseInputPose(wk::SkeletonPose& out) {
    wk::SkeletonAnimationState* state = rr_->baseInput ? getSkeletonState(*rr_->baseInput) : nullptr;
    if (state)
        out.jointPoses = state->skeletonPose(skeleton()).jointPoses;
    else
        out.jointPoses = H::Instance().humanFrame().jointPoses;
}

// Comes after the last frame and duration are written; both builders ask for the total duration
// only after it.
void HumanPlayerSkeletonAnimator::finishMoveToBuild() {
    moveTo_->notifyFramesChanged();
    moveTo_->MTID += 1;
    getAnimationState(*moveTo_)->phase(0.0);
}

// Builds a clip of n steps between two copies of the base pose and returns its length. Steps do
// not build on one another: a joint named in one step is back at its shown orientation in the
// next, unless named again.
int HumanPlayerSkeletonAnimator::setClip_BoneMoveTo_TargetRotate_a(const std::vector<BoneRotateStep>& targetRotate_a) {
    backupPose_.jointPoses = deltaPose().jointPoses;
    const std::size_t n = targetRotate_a.size();
    // Taken before the frames change: the base input may be this very clip.
    copyBaseInputPose(basePoseScratch_);
    setMoveToFrameCount(n + 2);
    auto& frames = moveTo_->frames();
    auto& durations = moveTo_->durations();
    frames[0].jointPoses = basePoseScratch_.jointPoses;
    frames[n + 1].jointPoses = basePoseScratch_.jointPoses;
    // The first segment jumps to the first step, so the release moment is duration 1 alone.
    durations[0] = 0;
    const wk::SkeletonPose& shown = outputPose();  // every step is measured from this pose
    for (std::size_t i = 0; i < n; ++i) {
        const BoneRotateStep& step = targetRotate_a[i];
        wk::SkeletonPose& frame = frames[i + 1];
        frame.jointPoses = shown.jointPoses;
        double s = 0;
        int m = 0;
        const std::size_t pairs = std::min(step.joints.size(), step.targets.size());
        for (std::size_t k = 0; k < pairs; ++k) {
            const int j = step.joints[k];
            const glm::dquat& target = step.targets[k];
            // Pairs that cannot be used are skipped and do not count toward the step's duration.
            if (j < 0 || static_cast<std::size_t>(j) >= jointsOf(frame) || !finite(target) || glm::length(target) == 0) continue;
            const glm::dquat r = glm::conjugate(shown.jointPoses[static_cast<std::size_t>(j)].orientation) * glm::normalize(target);
            // |w| is the cosine of half the turn, with the sign dropped because r and -r are the
            // same rotation.
            s += std::abs(r.w);
            ++m;
            frame.jointPoses[static_cast<std::size_t>(j)].orientation *= r;
        }
        toMoveToFrame(frame);
        // A joint at its target gives |w| = 1 up to rounding, which must not cost a step.
        const int steps = m > 0 ? 1 + static_cast<int>(2 * s / m + 1e-9) : 3;
        // The smaller the average turn, the longer the segment: 180 degrees gives 1 tick or 40, 90
        // degrees gives 2 or 80, and no turn gives 3 or 120. A step without a usable pair also
        // gets 120.
        durations[i + 1] = static_cast<std::uint32_t>(std::min(steps, 3) * 40);
    }
    durations[n + 1] = 0;
    finishMoveToBuild();
    // The delta pose never changed, so the shown pose stands. Re-evaluating would show the new
    // clip's first step at once while the move-to clip is the base clip (its first segment is 0).
    deltaPose().jointPoses = backupPose_.jointPoses;
    return static_cast<int>(moveTo_->totalDuration());
}

// Poses the body toward the target, records the result as a clip that goes there, holds and
// returns, then restores the delta pose. Returns -1 for a bad joint, or when the pose brought the
// joint no nearer or left it 48 or more away.
int HumanPlayerSkeletonAnimator::setClip_BoneMoveTo_DeltaMove(int boneIndex, const glm::dvec3& deltaMove, int mode) {
    if (boneIndex < 0 || boneIndex >= H::JOINT_COUNT) return -1;
    backupPose_.jointPoses = deltaPose().jointPoses;
    copyBaseInputPose(basePoseScratch_);
    const glm::dvec3 T = modelPosition(boneIndex) + deltaMove;
    if (mode == 0) setDeltaSkelPose_BodyIK_DeltaMove_Hand(boneIndex, T);
    const double r = glm::length(T - modelPosition(boneIndex)), d = glm::length(deltaMove);
    int total = -1;
    if (r < d && r < 48) {
        setMoveToFrameCount(4);
        auto& frames = moveTo_->frames();
        auto& durations = moveTo_->durations();
        // 500 ms per hip length gained, in whole ticks, at least one.
        const double gain = 500 * (d - r) / hipLength();
        // Tested before the cast, since converting a double too large for int is undefined. A
        // quarter of INT_MAX leaves room for two segments and the hold in the int result.
        int t = gain < INT_MAX ? static_cast<int>(gain) : INT_MAX / 4;
        // A gain of 0.3 hip lengths is 150 ms, which rounds down to 120.
        t = t / 40 * 40;
        if (t <= 0) t = 40;
        t = std::min(t, INT_MAX / 4 / 40 * 40);
        frames[0].jointPoses = basePoseScratch_.jointPoses;
        frames[3].jointPoses = basePoseScratch_.jointPoses;
        // Must be taken before the delta pose is restored, while the reach is still shown.
        frames[1].jointPoses = outputPose().jointPoses;
        toMoveToFrame(frames[1]);
        frames[2].jointPoses = frames[1].jointPoses;
        durations[0] = static_cast<std::uint32_t>(t);
        durations[1] = 80;
        durations[2] = static_cast<std::uint32_t>(t);
        durations[3] = 0;
        finishMoveToBuild();
        total = static_cast<int>(moveTo_->totalDuration());
    }
    // Runs whether or not a clip was built. Unlike the rotate clip, the posing above did change
    // the shown pose, so it has to be re-evaluated.
    deltaPose().jointPoses = backupPose_.jointPoses;
    reevaluate();
    return total;
}

// Starts at joint 1, so the base keeps its delta. Of the translations only the hip's is cleared.
void HumanPlayerSkeletonAnimator::resetDeltaSkelPose() {
    auto& joints = deltaPose().jointPoses;
    for (std::size_t j = 1; j < joints.size() && j < H::JOINT_COUNT; ++j) joints[j].orientation = glm::dquat(1, 0, 0, 0);
    joints[H::SKELETONID_HIP].translation = glm::dvec3(0);
    reevaluate();
}

void HumanPlayerSkeletonAnimator::resetDeltaSkelPoseOfJoint(int jointIndex) {
    if (jointIndex < 0 || jointIndex >= H::JOINT_COUNT) return;
    auto& joint = deltaPose().jointPoses[static_cast<std::size_t>(jointIndex)];
    joint.orientation = glm::dquat(1, 0, 0, 0);
    if (jointIndex == H::SKELETONID_HIP) joint.translation = glm::dvec3(0);
    reevaluate();
}
