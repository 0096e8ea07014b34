// The human animator's bone IK: per-joint chains over three solvers, and the hip move that keeps
// the feet planted. Joint queries show a change of the delta pose only after reevaluate(); the
// order of reads below relies on that.
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"

#include "animators/GameSkeletonDeltaNode.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"

#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>

namespace {

using H = HumanSkeletonConst;

bool finite(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::dquat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// The joints each IK move clamps first: those it turns, or that re-planting the feet turns.
struct ClampList {
    // Entries past count are zero and must not be read, as they would name the base joint.
    int count;
    int joints[7];
};

using Operation = void (HumanPlayerSkeletonAnimator::*)(const glm::dvec3&);

// A count of 0 stands both for the base and for an index out of range, so callers need no range
// check of their own before using the list. The tables are static, which keeps the returned
// reference valid.
const ClampList& clampListOf(int joint) {
    static const ClampList none{0, {}};
    static const ClampList lists[H::JOINT_COUNT] = {
        {0, {}},                               // 0 Base
        {6, {15, 16, 17, 18, 19, 20}},         // 1 Hip
        {6, {15, 16, 17, 18, 19, 20}},         // 2 Abdomen
        {7, {15, 16, 17, 18, 19, 20, 2}},      // 3 Chest
        {2, {2, 3}},                           // 4 LShoulder
        {1, {4}},                              // 5 LUpperArm
        {2, {4, 5}},                           // 6 LForeArm
        {3, {4, 5, 6}},                        // 7 LHand
        {2, {2, 3}},                           // 8 RShoulder
        {1, {8}},                              // 9 RUpperArm
        {2, {8, 9}},                           // 10 RForeArm
        {3, {8, 9, 10}},                       // 11 RHand
        {1, {3}},                              // 12 Neck
        {2, {12, 3}},                          // 13 Head
        {2, {12, 13}},                         // 14 Nasion
        {6, {15, 16, 17, 18, 19, 20}},         // 15 LThigh
        {1, {15}},                             // 16 LLowerLeg
        {2, {15, 16}},                         // 17 LFoot
        {6, {15, 16, 17, 18, 19, 20}},         // 18 RThigh
        {1, {18}},                             // 19 RLowerLeg
        {2, {18, 19}},                         // 20 RFoot
    };
    return joint >= 0 && joint < H::JOINT_COUNT ? lists[joint] : none;
}

}  // namespace

// Finds the turn r, in the frame of a joint at F with orientation Q, that swings the direction of
// E onto the direction of T. Only directions count: E ends on the ray from F to T, at its old
// distance from F. With E along x and T along y in that frame, the cross product is z, s is 1 and
// dot is 0, so r is 90 degrees about z.
bool HumanPlayerSkeletonAnimator::lookAtIk(const glm::dvec3& T, const glm::dvec3& F, const glm::dvec3& E,
                                           const glm::dquat& Q, glm::dquat& r) const {
    if (!finite(T) || !finite(F) || !finite(E) || !finite(Q)) return false;
    const glm::dquat inv = glm::conjugate(glm::normalize(Q));
    const glm::dvec3 e = inv * (E - F), t = inv * (T - F);
    // Scaled by the hip length, so the test works the same for a skeleton of another size.
    const double le = glm::length(e), lt = glm::length(t), tiny = 1e-9 * hipLength();
    // Written as a negated comparison so that a NaN length fails too.
    if (!(le > tiny) || !(lt > tiny)) return false;
    const glm::dvec3 a = e / le, b = t / lt;
    const glm::dvec3 c = glm::cross(a, b);
    const double s = glm::length(c), dot = glm::dot(a, b);
    if (s < 1e-12) {
        // Parallel: agreeing directions need no turn; opposite ones name no axis.
        if (dot < 0) return false;
        r = glm::dquat(1, 0, 0, 0);
        return true;
    }
    // atan2 of both values covers turns up to 180 degrees, where s alone could not tell 60 from
    // 120. Dividing c by s gives the unit axis angleAxis needs.
    r = glm::angleAxis(std::atan2(s, dot), c / s);
    return true;
}

// Turns fixID so that the effector points at its target, or does nothing and returns 0. One try at
// the full turn is made, with no fractions. The new pose shows only after the caller re-evaluates.
int HumanPlayerSkeletonAnimator::calDeltaSkelPose_BoneIK_DeltaMove_Look(const glm::dvec3& offset, int fixID, int effectID) {
    const glm::dvec3 E = modelPosition(effectID);
    glm::dquat r, t;
    if (!lookAtIk(E + offset, modelPosition(fixID), E, modelOrientation(fixID), r)) return 0;
    if (!backOffTries(fixID, r, 1, 1, t)) return 0;
    applyRotation(fixID, t);
    return 1;
}

// Shares a move between two neighbouring joints: the fix joint takes at most recurseParamMax_Fix
// of its turn toward the target, then the elbow turns to cover what is left. elbowID must be a
// direct child of fixID, and effectParCooTran is the effector's place in the elbow's frame.
// Neither turn is re-evaluated here.
void HumanPlayerSkeletonAnimator::calDeltaSkelPose_BoneIK_DeltaMove_ElbowLook(
    const glm::dvec3& offset, int fixID, int elbowID, const glm::dvec3& effectParCooTran, const glm::dvec3& effectTran,
    double recurseParamMax_Fix, int recurseCountMax_Fix, double recurseParamMax_Elbow, int recurseCountMax_Elbow) {
    const glm::dvec3 elbowP = modelPosition(elbowID), elbowp = parentPosition(elbowID);
    const glm::dquat elbowQ = modelOrientation(elbowID), elbowq = parentOrientation(elbowID);
    const glm::dvec3 fixP = modelPosition(fixID);
    const glm::dquat fixQ = modelOrientation(fixID);
    const glm::dvec3 T = effectTran + offset;

    // Where the fix step puts the elbow and the effector, standing in for a re-evaluation.
    glm::dvec3 predictedElbow = elbowP, predictedEffector = effectTran;
    glm::dquat predictedElbowQ = elbowQ;
    glm::dquat r;
    if (lookAtIk(T, fixP, effectTran, fixQ, r)) {
        // Stays the identity when no fraction passes the limits, so the prediction below then
        // equals the present pose and the elbow works alone.
        glm::dquat rF(1, 0, 0, 0);
        if (backOffTries(fixID, r, recurseParamMax_Fix, recurseCountMax_Fix, rF)) applyRotation(fixID, rF);
        const glm::dquat fixQ2 = fixQ * rF;
        // Forward kinematics by hand: the elbow's offset is carried by the turned fix joint, then
        // the effector's offset by the elbow.
        predictedElbow = fixP + fixQ2 * elbowp;
        predictedElbowQ = fixQ2 * elbowq;
        predictedEffector = predictedElbow + predictedElbowQ * effectParCooTran;
    }
    glm::dquat r2, t;
    // Aims from the predicted places, since the queries still show the pose before the fix turn.
    // The limit check inside the back-off is unaffected, because the elbow's parent orientation
    // does not change when its parent turns.
    if (lookAtIk(T, predictedElbow, predictedEffector, predictedElbowQ, r2) &&
        backOffTries(elbowID, r2, recurseParamMax_Elbow, recurseCountMax_Elbow, t))
        applyRotation(elbowID, t);
}

// Bends the elbow by the law of cosines until the effector is as far from the fix joint as the
// target is, then swings the fix joint to point the effector there. The three joints must be a
// direct chain. elbowAxis picks the Euler component that bends, and elbowMode is its sign.
void HumanPlayerSkeletonAnimator::calDeltaSkelPose_BoneIK_DeltaMove_Cos(const glm::dvec3& offset, int fixID, int effectID,
                                                                       int elbowID, int elbowAxis, int elbowMode,
                                                                       double recurseParam, int recurseCount) {
    const double pi = glm::pi<double>();
    // A bone's length is stored under the joint at its far end, so a runs from fix to elbow and b
    // from elbow to effector.
    const double a = refSkeletonBoneLength_v[static_cast<std::size_t>(elbowID)];
    const double b = refSkeletonBoneLength_v[static_cast<std::size_t>(effectID)];
    const double a2 = refSkeletonBoneLengthSquare_v[static_cast<std::size_t>(elbowID)];
    const double b2 = refSkeletonBoneLengthSquare_v[static_cast<std::size_t>(effectID)];
    const glm::dvec3 E = modelPosition(effectID), T = E + offset, F = modelPosition(fixID);

    // An interior angle from its cosine; a cosine that rounding puts just outside [-1, 1] counts
    // as the bound, further outside gives no angle.
    const auto interior = [&](double d2) {
        double c = (a2 + b2 - d2) / (2 * a * b);
        if (c > 1 && c < 1 + 1e-9) c = 1;
        if (c < -1 && c > -1 - 1e-9) c = -1;
        return std::acos(c);
    };
    const double dT2 = glm::dot(T - F, T - F), dE2 = glm::dot(E - F, E - F);
    // NaN marks that no bend can be worked out, as for a bone without length; the fix joint may
    // still swing.
    double delta = std::nan("");
    if (a > 0 && b > 0) {
        // A target beyond a + b asks for a straight limb, one nearer than the difference of a and
        // b for a fully folded one. With a = b = 1, going from a squared distance of 2 to 1 takes
        // the angle from 90 to 60 degrees, so delta is -30 degrees.
        const double gammaT = dT2 > a2 + b2 + 2 * a * b ? pi : dT2 < a2 + b2 - 2 * a * b ? 0 : interior(dT2);
        delta = gammaT - interior(dE2);
    }

    const glm::dquat elbowq = parentOrientation(elbowID);
    glm::dquat rE(1, 0, 0, 0);
    bool bend = false;
    glm::dvec3 predicted = E;
    glm::dvec3 e;
    // The bend is added to the triple that passes the limits, so an elbow outside them is not
    // bent. Clamping the joints beforehand is what keeps this from happening in a normal move.
    if (std::isfinite(delta) && getBoneInConstraint(elbowID, elbowq, &e)) {
        const H& c = H::Instance();
        const double m = H::LIMIT_MARGIN;
        e[elbowAxis] += elbowMode * delta;
        // Onto the margin, so that a limb bent to its end still passes.
        if (e[elbowAxis] < c.MIN[elbowID][elbowAxis] + m)
            e[elbowAxis] = c.MIN[elbowID][elbowAxis] + m;
        else if (e[elbowAxis] > c.MAX[elbowID][elbowAxis] - m)
            e[elbowAxis] = c.MAX[elbowID][elbowAxis] - m;
        const glm::dquat bent = H::fromEuler(e);
        // Checked again as a rotation, because clamping one axis says nothing about the other two.
        if (getBoneInConstraint(elbowID, bent)) {
            rE = glm::conjugate(elbowq) * bent;
            bend = true;
            // Where the effector would be with the elbow bent and the fix joint still unturned,
            // which is the pose the swing must start from.
            predicted = modelPosition(elbowID) + (modelOrientation(elbowID) * rE) * parentPosition(effectID);
        }
    }
    glm::dquat r, t;
    // Leaving here drops the bend as well: without the swing it would only pull the effector off
    // its line.
    if (!lookAtIk(T, F, predicted, modelOrientation(fixID), r)) return;
    if (!backOffTries(fixID, r, recurseParam, recurseCount, t)) return;
    applyRotation(fixID, t);
    if (bend) applyRotation(elbowID, rE);
}

// Two passes: the shoulder and upper arm turn toward the target first, then the forearm bends to
// correct the distance. The joint numbers of an arm must run in order from shoulder to hand, as 4,
// 5, 6, 7 do on the left, because the others are found by subtraction.
void HumanPlayerSkeletonAnimator::moveHand(int hand, const glm::dvec3& offset) {
    const bool left = hand == H::SKELETONID_LHAND;
    const int forearm = hand - 1, upper = hand - 2, shoulder = hand - 3;
    const glm::dvec3 handP = modelPosition(hand), T = handP + offset;
    // The hand is two joints below the upper arm, so parentPosition() would give the wrong frame.
    // The value holds through the first pass, which does not turn the forearm.
    const glm::dvec3 inUpper = glm::conjugate(modelOrientation(upper)) * (handP - modelPosition(upper));
    calDeltaSkelPose_BoneIK_DeltaMove_ElbowLook(offset, shoulder, upper, inUpper, handP, 0.382, 12, 1, 12);
    reevaluate();
    // The offset is measured again from where the first pass left the hand; reusing the full
    // offset would overshoot. The bend has opposite signs on the two sides.
    calDeltaSkelPose_BoneIK_DeltaMove_Cos(T - modelPosition(hand), upper, hand, forearm, 1, left ? -1 : 1, 1, 24);
    reevaluate();
}

void HumanPlayerSkeletonAnimator::moveFoot(int foot, const glm::dvec3& offset) {
    // Read before the leg turns, since the foot is carried along by thigh and shin.
    const glm::dquat kept = modelOrientation(foot);
    calDeltaSkelPose_BoneIK_DeltaMove_Cos(offset, foot - 2, foot, foot - 1, 0, -1, 1, 24);
    reevaluate();
    // Turns the foot back as far as its limits allow, in steps of a twelfth.
    setDeltaSkelPose_BoneFK_RotateTo(foot, kept, 1, 12);
    reevaluate();
}

// Moves and turns the hip, then puts up to two joints back where they were. Either pointer may be
// null, and a negative index keeps nothing. The kept places come from the last evaluated pose, so
// a caller may change the delta pose first and have the joints returned to where they stood before
// that change.
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaTransform_HipWithReservedBone(const glm::dvec3* move,
                                                                                           const glm::dquat* turn,
                                                                                           int rBoneIndex1,
                                                                                           int rBoneIndex2) {
    const int kept[2] = {rBoneIndex1, rBoneIndex2};
    glm::dvec3 keptP[2];
    glm::dquat keptQ[2];
    for (int i = 0; i < 2; ++i) {
        if (kept[i] < 0) continue;
        keptP[i] = modelPosition(kept[i]);
        keptQ[i] = modelOrientation(kept[i]);
    }
    if (move) {
        const glm::dvec3 candidate = modelPosition(H::SKELETONID_HIP) + *move;
        glm::dvec3& hip = deltaPose().jointPoses[H::SKELETONID_HIP].translation;
        // The hip must stay above height 0 and within two hip lengths of the model origin, or the
        // whole move is dropped; a given turn is still applied. With the hip at 0.9, a move of -1
        // would end at -0.1 and is refused.
        if (candidate.y > 0 && glm::length(candidate) < 2 * hipLength() && finite(hip + *move)) hip += *move;
    }
    if (turn) applyRotation(H::SKELETONID_HIP, *turn);
    // Without a move or a turn the pose may still hold unevaluated changes from the caller. They
    // show once the first MoveTo re-evaluates, after it has fixed its target.
    if (move || turn) reevaluate();
    for (int i = 0; i < 2; ++i) {
        if (kept[i] < 0) continue;
        // Position before orientation, because moving the joint turns its ancestors and would
        // spoil an orientation set earlier.
        setDeltaSkelPose_BoneIK_MoveTo(kept[i], keptP[i]);
        setDeltaSkelPose_BoneFK_RotateTo(kept[i], keptQ[i], 1, 12);
    }
}

// boneIndex must be a direct child of elbowID, as its parent position serves as the offset in the
// elbow's frame. fixFraction caps the fix joint's share; the elbow may use its full turn.
void HumanPlayerSkeletonAnimator::elbowLookJoint(int boneIndex, int fixID, int elbowID, double fixFraction,
                                                 const glm::dvec3& offset) {
    calDeltaSkelPose_BoneIK_DeltaMove_ElbowLook(offset, fixID, elbowID, parentPosition(boneIndex), modelPosition(boneIndex),
                                                fixFraction, 12, 1, 12);
    reevaluate();
}

// One rigid swing about fixID, so the joint takes the target's direction but keeps its distance.
// It stays put when the full turn breaks a limit.
void HumanPlayerSkeletonAnimator::lookJoint(int boneIndex, int fixID, const glm::dvec3& offset) {
    calDeltaSkelPose_BoneIK_DeltaMove_Look(offset, fixID, boneIndex);
    reevaluate();
}

void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Chest(const glm::dvec3& offset) {
    calDeltaSkelPose_BoneIK_DeltaMove_ElbowLook(offset, H::SKELETONID_HIP, H::SKELETONID_ABDOMEN,
                                                parentPosition(H::SKELETONID_CHEST), modelPosition(H::SKELETONID_CHEST),
                                                0.382, 12, 1, 12);
    // Before any re-evaluation, so the feet are kept where they stood before the move.
    setDeltaSkelPose_BoneIK_DeltaTransform_HipWithReservedBone(nullptr, nullptr, H::SKELETONID_LFOOT, H::SKELETONID_RFOOT);
    reevaluate();
}

// Turning the hip swings both legs, so the feet are put back. As for the chest, this comes before
// the re-evaluation, while the queries still give their old places.
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Abdomen(const glm::dvec3& offset) {
    calDeltaSkelPose_BoneIK_DeltaMove_Look(offset, H::SKELETONID_HIP, H::SKELETONID_ABDOMEN);
    setDeltaSkelPose_BoneIK_DeltaTransform_HipWithReservedBone(nullptr, nullptr, H::SKELETONID_LFOOT, H::SKELETONID_RFOOT);
    reevaluate();
}

void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Hip(const glm::dvec3& offset) {
    setDeltaSkelPose_BoneIK_DeltaTransform_HipWithReservedBone(&offset, nullptr, H::SKELETONID_LFOOT, H::SKELETONID_RFOOT);
    reevaluate();
}

// A thigh moves with the hip.
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LThigh(const glm::dvec3& offset) {
    setDeltaSkelPose_BoneIK_DeltaMove_Hip(offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RThigh(const glm::dvec3& offset) {
    setDeltaSkelPose_BoneIK_DeltaMove_Hip(offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Nasion(const glm::dvec3& offset) {
    elbowLookJoint(H::SKELETONID_NASION, H::SKELETONID_NECK, H::SKELETONID_HEAD, 0.618, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Head(const glm::dvec3& offset) {
    elbowLookJoint(H::SKELETONID_HEAD, H::SKELETONID_CHEST, H::SKELETONID_NECK, 0.618, offset);
}
// Works through abdomen and chest, so the opposite collar is carried along.
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LCollar(const glm::dvec3& offset) {
    elbowLookJoint(H::SKELETONID_LCOLLAR, H::SKELETONID_ABDOMEN, H::SKELETONID_CHEST, 0.618, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RCollar(const glm::dvec3& offset) {
    elbowLookJoint(H::SKELETONID_RCOLLAR, H::SKELETONID_ABDOMEN, H::SKELETONID_CHEST, 0.618, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LForearm(const glm::dvec3& offset) {
    elbowLookJoint(H::SKELETONID_LFOREARM, H::SKELETONID_LCOLLAR, H::SKELETONID_LSHLDR, 0.382, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RForearm(const glm::dvec3& offset) {
    elbowLookJoint(H::SKELETONID_RFOREARM, H::SKELETONID_RCOLLAR, H::SKELETONID_RSHLDR, 0.382, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Neck(const glm::dvec3& offset) {
    lookJoint(H::SKELETONID_NECK, H::SKELETONID_CHEST, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LShldr(const glm::dvec3& offset) {
    lookJoint(H::SKELETONID_LSHLDR, H::SKELETONID_LCOLLAR, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RShldr(const glm::dvec3& offset) {
    lookJoint(H::SKELETONID_RSHLDR, H::SKELETONID_RCOLLAR, offset);
}
// Turns the thigh alone and leaves the knee's bend as it is, so the foot rides along and is not
// kept in place.
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LShin(const glm::dvec3& offset) {
    lookJoint(H::SKELETONID_LSHIN, H::SKELETONID_LTHIGH, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RShin(const glm::dvec3& offset) {
    lookJoint(H::SKELETONID_RSHIN, H::SKELETONID_RTHIGH, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LHand(const glm::dvec3& offset) {
    moveHand(H::SKELETONID_LHAND, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RHand(const glm::dvec3& offset) {
    moveHand(H::SKELETONID_RHAND, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LFoot(const glm::dvec3& offset) {
    moveFoot(H::SKELETONID_LFOOT, offset);
}
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RFoot(const glm::dvec3& offset) {
    moveFoot(H::SKELETONID_RFOOT, offset);
}

// Entry point for moving one joint: it clamps the joints involved, re-evaluates, then hands the
// remaining offset to that joint's operation. The count test also guards the table below, whose
// entry 0 is null and which must not be indexed out of range.
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove(int boneIndex, double deltaMoveX, double deltaMoveY,
                                                                   double deltaMoveZ) {
    const ClampList& clamps = clampListOf(boneIndex);
    if (clamps.count == 0) return;  // the base and unknown joints
    // Fixed as a place, not an offset, before clamping: the clamps and earlier unevaluated changes
    // may shift the joint, and the offset passed on is measured again from where it then is.
    const glm::dvec3 T = modelPosition(boneIndex) + glm::dvec3(deltaMoveX, deltaMoveY, deltaMoveZ);
    // The solvers accept only turns that end inside the limits, so a joint left outside could have
    // its tries refused.
    clampJoints(clamps.joints, clamps.count);
    reevaluate();
    // A std::array: GCC 12's bounds sanitizer misreads the index into a plain array of member
    // function pointers.
    static constexpr std::array<Operation, H::JOINT_COUNT> operations = {
        nullptr,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Hip,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Abdomen,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Chest,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LCollar,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LShldr,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LForearm,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LHand,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RCollar,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RShldr,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RForearm,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RHand,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Neck,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Head,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_Nasion,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LThigh,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LShin,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_LFoot,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RThigh,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RShin,
        &HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_RFoot,
    };
    (this->*operations[static_cast<std::size_t>(boneIndex)])(T - modelPosition(boneIndex));
}

// Works with unevaluated changes pending: the same old position is subtracted here and added back
// at the start of the move, which leaves targetMove itself as the target.
void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_MoveTo(int boneIndex, const glm::dvec3& targetMove) {
    const glm::dvec3 offset = targetMove - modelPosition(boneIndex);
    setDeltaSkelPose_BoneIK_DeltaMove(boneIndex, offset.x, offset.y, offset.z);
}

// Clears the deltas of the joints that a move of this one clamps. The hip appears in no list, so
// its orientation delta stays, and its translation is cleared only when the hip itself is named.
void HumanPlayerSkeletonAnimator::resetDeltaSkelPoseAsMoveJoint(int jointIndex) {
    const ClampList& list = clampListOf(jointIndex);
    auto& joints = deltaPose().jointPoses;
    for (int i = 0; i < list.count; ++i) joints[static_cast<std::size_t>(list.joints[i])].orientation = glm::dquat(1, 0, 0, 0);
    if (jointIndex == H::SKELETONID_HIP) joints[H::SKELETONID_HIP].translation = glm::dvec3(0);
    reevaluate();
}
