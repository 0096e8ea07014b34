/*
 * Answers questions about a fixed table of 21 joints: their names, parents and how far each may
 * turn. Construction converts the degree limits to radians once, and Instance hands out that one
 * object. The limit test goes from a quaternion to an Euler triple, compares it with the joint's
 * narrowed range, and tries the equivalent triple if the first fails.
 */
#include "obj/player/script/human/animators/HumanSkeletonConst.h"

#include "platform/scene/SceneMath.h"

#include <glm/gtc/constants.hpp>

namespace {

struct JointRow {
    const char* name;
    int parent;
    double minX, maxX, minY, maxY, minZ, maxZ;  // degrees
};

// The row index is the joint id, so rows can't be reordered without changing the SKELETONID
// constants, the parent column and the test order. Each parent stands before its children.
// Right-side rows mirror the left: x is the same, y and z are negated and swapped, as in 0 to 146
// against -146 to 0.
constexpr JointRow kJoints[HumanSkeletonConst::JOINT_COUNT] = {
    {"Base", -1, 0, 0, 0, 0, 0, 0},
    {"Hip", 0, -180, 180, -180, 180, -180, 180},
    {"Abdomen", 1, -45, 68, -45, 45, -30, 30},
    {"Chest", 2, -45, 22, -45, 45, -30, 30},
    {"LShoulder", 3, -15, 15, -30, 45, -30, 10},
    {"LUpperArm", 4, -65, 75, -98, 105, -97, 91},
    {"LForeArm", 5, -90, 79, 0, 146, -15, 22},
    {"LHand", 6, -45, 45, -36, 25, -86, 90},
    {"RShoulder", 3, -15, 15, -45, 30, -10, 30},
    {"RUpperArm", 8, -65, 75, -105, 98, -91, 97},
    {"RForeArm", 9, -90, 79, -146, 0, -22, 15},
    {"RHand", 10, -45, 45, -25, 36, -90, 86},
    {"Neck", 3, -37, 22, -45, 45, -30, 30},
    {"Head", 12, -37, 22, -45, 45, -30, 30},
    {"Nasion", 13, -180, 180, -180, 180, -180, 180},
    {"LThigh", 1, -155, 45, -50, 45, -88, 17},
    {"LLowerLeg", 15, -5, 150, -5, 5, -5, 5},
    {"LFoot", 16, -60, 63, -26, 26, -15, 74},
    {"RThigh", 1, -155, 45, -45, 50, -17, 88},
    {"RLowerLeg", 18, -5, 150, -5, 5, -5, 5},
    {"RFoot", 19, -60, 63, -26, 26, -74, 15},
};

// "Nasion" is tested last, so a text naming the head and the nasion gives the head.
constexpr int kTestOrder[HumanSkeletonConst::JOINT_COUNT] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                             11, 12, 13, 15, 16, 17, 18, 19, 20, 14};

constexpr double kDegree = 0.017453292519943295;

// One turn at most is added or removed, so the result lies in [-pi, pi] only for inputs within
// three pi of zero; 3.5 becomes about -2.783.
double wrapOnce(double a) {
    const double pi = glm::pi<double>();
    if (a < -pi) return a + 2.0 * pi;
    if (a > pi) return a - 2.0 * pi;
    return a;
}

}  // namespace

const HumanSkeletonConst& HumanSkeletonConst::Instance() {
    static const HumanSkeletonConst instance;
    return instance;
}

HumanSkeletonConst::HumanSkeletonConst() {
    for (int i = 0; i < JOINT_COUNT; ++i) {
        const JointRow& r = kJoints[i];
        MIN[i] = glm::dvec3(r.minX, r.minY, r.minZ) * kDegree;
        MAX[i] = glm::dvec3(r.maxX, r.maxY, r.maxZ) * kDegree;
    }
    humanFrame_.jointPoses.resize(JOINT_COUNT);
}

const char* HumanSkeletonConst::getBoneName(int id) const {
    return id >= 0 && id < JOINT_COUNT ? kJoints[id].name : nullptr;
}

// When the text holds several names, the test order decides and not the position in the text:
// "Chest to Hip" gives 1, the hip.
int HumanSkeletonConst::containBoneID(const std::string& text) const {
    for (int id : kTestOrder) {
        if (text.find(kJoints[id].name) != std::string::npos) return id;
    }
    return -1;
}

int HumanSkeletonConst::getBoneID(const std::string& name) const {
    for (int id : kTestOrder) {
        if (name == kJoints[id].name) return id;
    }
    return -1;
}

int HumanSkeletonConst::getParentID(int id) { return id >= 0 && id < JOINT_COUNT ? kJoints[id].parent : -1; }

glm::dvec3 HumanSkeletonConst::toEuler(const glm::dquat& q) { return wk::SceneMath::quatToEuler(q); }

glm::dquat HumanSkeletonConst::fromEuler(const glm::dvec3& euler) { return wk::SceneMath::quatFromEuler(euler); }

glm::dvec3 HumanSkeletonConst::alternativeEuler(const glm::dvec3& e) {
    const double pi = glm::pi<double>();
    return {wrapOnce(e.x + pi), wrapOnce(pi - e.y), wrapOnce(e.z + pi)};
}

bool HumanSkeletonConst::isEulerInside(int id, const glm::dvec3& e, double slack) const {
    if (id < 0 || id >= JOINT_COUNT) return false;
    for (int a = 0; a < 3; ++a) {
        // The comparison is written as a negated "inside" so that a NaN angle, for which both
        // comparisons are false, counts as outside.
        if (!(e[a] >= MIN[id][a] + LIMIT_MARGIN - slack && e[a] <= MAX[id][a] - LIMIT_MARGIN + slack)) return false;
    }
    return true;
}

bool HumanSkeletonConst::isRotationInside(int id, const glm::dquat& q, glm::dvec3* outEuler, double slack) const {
    const glm::dvec3 first = toEuler(q);
    if (isEulerInside(id, first, slack)) {
        if (outEuler) *outEuler = first;
        return true;
    }
    // A valid bend can fail in its first form: for LForeArm, (180, 60, 180) degrees breaks the x
    // limit of 79, while the same rotation as (0, 120, 0) fits all three ranges.
    const glm::dvec3 alt = alternativeEuler(first);
    if (isEulerInside(id, alt, slack)) {
        if (outEuler) *outEuler = alt;
        return true;
    }
    return false;
}
