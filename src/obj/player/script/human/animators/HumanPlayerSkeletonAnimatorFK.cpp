// The human animator's joint limits, FK steps, rotate-to and plain hip shift.
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"

#include "animators/GameSkeletonDeltaNode.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"

#include <cmath>

namespace {

constexpr int kJoints = HumanSkeletonConst::JOINT_COUNT;

bool humanJoint(int j) { return j >= 0 && j < kJoints; }

bool finite(const glm::dquat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

bool finite(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The rotation r taken f of the way from the identity, along the shorter arc.
glm::dquat fractionOf(const glm::dquat& r, double f) {
    glm::dquat q = r;
    // q and -q are the same rotation, and w >= 0 picks the turn of at most 180 degrees: w = -0.5,
    // a 240 degree turn, becomes 0.5, which is 120 degrees the other way.
    if (q.w < 0) q = -q;
    const double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // With no axis left to divide by, a turn this close to the identity gives the identity.
    if (s < 1e-300) return glm::dquat(1, 0, 0, 0);
    // atan2 uses only the ratio of s to q.w, so r need not be exactly unit length and the result
    // still is. For a 90 degree r the half angle is 45 degrees; f = 0.5 makes it 22.5, a 45 degree
    // turn.
    const double half = std::atan2(s, q.w) * f;
    const double k = std::sin(half) / s;
    return glm::dquat(std::cos(half), q.x * k, q.y * k, q.z * k);
}

// Per axis: below the margin, above the margin.
int limitFlags(int joint, const glm::dvec3& e, bool low[3], bool high[3]) {
    const HumanSkeletonConst& c = HumanSkeletonConst::Instance();
    const double m = HumanSkeletonConst::LIMIT_MARGIN, slack = HumanSkeletonConst::ROUNDING_SLACK;
    int n = 0;
    for (int a = 0; a < 3; ++a) {
        // The slack keeps a value clamped exactly onto the margin from being flagged again through
        // rounding.
        low[a] = e[a] < c.MIN[joint][a] + m - slack;
        high[a] = e[a] > c.MAX[joint][a] - m + slack;
        n += int(low[a]) + int(high[a]);
    }
    return n;
}

}  // namespace

wk::SkeletonPose& HumanPlayerSkeletonAnimator::deltaPose() { return delta_->deltaSkeletonPose; }

glm::dvec3 HumanPlayerSkeletonAnimator::modelPosition(int joint) const {
    glm::dvec3 p(0);
    getJointModelPosition(joint, p);
    return p;
}

glm::dquat HumanPlayerSkeletonAnimator::modelOrientation(int joint) const {
    glm::dquat q(1, 0, 0, 0);
    getJointModelOrientation(joint, q);
    return q;
}

glm::dquat HumanPlayerSkeletonAnimator::parentOrientation(int joint) const {
    glm::dquat q(1, 0, 0, 0);
    getJointParentOrientation(joint, q);
    return q;
}

glm::dvec3 HumanPlayerSkeletonAnimator::parentPosition(int joint) const {
    glm::dvec3 p(0);
    getJointParentPosition(joint, p);
    return p;
}

// Post-multiplies the delta, so r is a turn in the joint's own frame: a caller that wants the
// joint to go from q to c passes conjugate(q) * c. Bad joints and unusable rotations leave the
// delta as it was. The division keeps it at unit length over many small steps.
void HumanPlayerSkeletonAnimator::applyRotation(int joint, const glm::dquat& r) {
    if (!humanJoint(joint) || !finite(r)) return;
    glm::dquat& d = deltaPose().jointPoses[static_cast<std::size_t>(joint)].orientation;
    const glm::dquat next = d * r;
    const double len = glm::length(next);
    if (!std::isfinite(len) || len < 1e-300) return;
    d = next / len;
}

bool HumanPlayerSkeletonAnimator::getBoneInConstraint(int boneIndex, const glm::dquat& q, glm::dvec3* outEuler) const {
    if (!finite(q)) return false;
    return HumanSkeletonConst::Instance().isRotationInside(boneIndex, q, outEuler, HumanSkeletonConst::ROUNDING_SLACK);
}

// Tries falling fractions of r and accepts the first that keeps the joint inside its limits. With
// param 1 and count 12 those are 1, 11/12 and so on down to 1/12; zero is not tried, so a joint
// held fast returns false and leaves accepted untouched.
bool HumanPlayerSkeletonAnimator::backOffTries(int joint, const glm::dquat& r, double param, int count,
                                               glm::dquat& accepted) const {
    if (!finite(r) || count < 1 || !std::isfinite(param)) return false;
    const glm::dquat q = parentOrientation(joint);
    double f = param;
    const double step = param / count;
    for (int k = 0; k < count; ++k, f -= step) {
        const glm::dquat t = f == 1.0 ? r : fractionOf(r, f);
        if (getBoneInConstraint(joint, q * t)) {
            accepted = t;
            return true;
        }
    }
    return false;
}

// Expects the joint's current parent orientation as targetQuat, because the correction at the end
// is measured from it. The rotation has two Euler triples, and one that breaks no bound is enough
// to leave the joint alone.
void HumanPlayerSkeletonAnimator::makeBoneInConstraint(int boneIndex, const glm::dquat& targetQuat) {
    if (!humanJoint(boneIndex) || !finite(targetQuat)) return;
    const HumanSkeletonConst& c = HumanSkeletonConst::Instance();
    bool lowE[3], highE[3], lowA[3], highA[3];
    glm::dvec3 e = HumanSkeletonConst::toEuler(targetQuat);
    const int ve = limitFlags(boneIndex, e, lowE, highE);
    if (ve == 0) return;
    glm::dvec3 a = HumanSkeletonConst::alternativeEuler(e);
    const int va = limitFlags(boneIndex, a, lowA, highA);
    if (va == 0) return;
    // The triple that breaks fewer bounds is clamped; a tie goes to the alternative.
    const bool useE = ve < va;
    glm::dvec3& t = useE ? e : a;
    const bool* low = useE ? lowE : lowA;
    const bool* high = useE ? highE : highA;
    const double m = HumanSkeletonConst::LIMIT_MARGIN;
    for (int k = 0; k < 3; ++k)
        if (low[k]) t[k] = c.MIN[boneIndex][k] + m;
    // Runs after the low pass, so on an axis too narrow for both margins the upper bound decides.
    for (int k = 0; k < 3; ++k)
        if (high[k]) t[k] = c.MAX[boneIndex][k] - m;
    applyRotation(boneIndex, glm::conjugate(targetQuat) * HumanSkeletonConst::fromEuler(t));
}

// Parent orientations do not depend on one another, so one re-evaluation by the caller after the
// loop is enough. A joint listed twice would get the same correction twice, since its reading is
// still the old one.
void HumanPlayerSkeletonAnimator::clampJoints(const int* joints, int count) {
    for (int i = 0; i < count; ++i) makeBoneInConstraint(joints[i], parentOrientation(joints[i]));
}

void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneFK_DeltaRotate(int boneIndex, double deltaRotateX,
                                                                      double deltaRotateY, double deltaRotateZ) {
    if (!humanJoint(boneIndex)) return;
    const glm::dvec3 d(deltaRotateX, deltaRotateY, deltaRotateZ);
    const glm::dquat q = parentOrientation(boneIndex);
    glm::dquat candidate;
    if (boneIndex == HumanSkeletonConst::SKELETONID_HIP) {
        candidate = q * HumanSkeletonConst::fromEuler(d);
    } else {
        // Steps add to the triple that passes the limits (for a forearm bent past 90 degrees,
        // the alternative one).
        glm::dvec3 e;
        if (!getBoneInConstraint(boneIndex, q, &e)) e = HumanSkeletonConst::toEuler(q);
        candidate = HumanSkeletonConst::fromEuler(e + d);
    }
    // A step that leaves the limits is refused whole, not shortened.
    if (!getBoneInConstraint(boneIndex, candidate)) return;
    applyRotation(boneIndex, glm::conjugate(q) * candidate);
    reevaluate();
    // Needs the re-evaluation above: with the old reading the clamp would correct a pose the joint
    // has already left.
    makeBoneInConstraint(boneIndex, parentOrientation(boneIndex));
    reevaluate();
}

void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneFK_RotateTo(int boneIndex, const glm::dquat& targetQuaternion,
                                                                   double recurseParam, int recurseCount) {
    if (!humanJoint(boneIndex)) return;
    // Done before the target is checked, so even an unusable target leaves the joint clamped.
    makeBoneInConstraint(boneIndex, parentOrientation(boneIndex));
    reevaluate();
    if (!finite(targetQuaternion)) return;
    // The turn from the present to the target orientation, in the joint's own frame, so the
    // back-off can add it to the parent orientation as well.
    const glm::dquat r = glm::conjugate(modelOrientation(boneIndex)) * targetQuaternion;
    glm::dquat t;
    if (!backOffTries(boneIndex, r, recurseParam, recurseCount, t)) return;
    applyRotation(boneIndex, t);
    reevaluate();
}

void HumanPlayerSkeletonAnimator::setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(double deltaMoveX, double deltaMoveY,
                                                                               double deltaMoveZ) {
    const glm::dvec3 d(deltaMoveX, deltaMoveY, deltaMoveZ);
    glm::dvec3& hip = deltaPose().jointPoses[HumanSkeletonConst::SKELETONID_HIP].translation;
    // The move is taken whole or dropped. The feet go along with the hip, as nothing here puts
    // them back.
    if (finite(hip + d)) hip += d;
    reevaluate();
}
