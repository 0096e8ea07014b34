#include "PosingTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace posingtest;
using Access = HumanPlayerSkeletonAnimatorTestAccess;

struct Reach : Posed {
    int hand = 7;
    // Every joint but the base starts inside its limits, so the opening clamps change nothing.
    explicit Reach(const std::string& character = {}, int bHand = 7) : Posed(character), hand(bHand) {
        if (ok) clampAll();
    }
    double len(int j) const { return a->refSkeletonBoneLength_v[j]; }
    double armReach() const { return len(hand - 1) + len(hand); }
    // The target from which the shoulder joint must go to `wanted` for the arm to reach it.
    glm::dvec3 targetForShoulderAt(const glm::dvec3& wanted) const {
        const glm::dvec3 v = wanted - P(hand - 3);
        const double s = glm::length(v);
        return P(hand - 2) + (s + armReach()) * (v / s);
    }
    double reachTo(const glm::dvec3& target) {
        Access::bodyIK(*a, hand, target);
        return glm::length(P(hand) - target);
    }
};

// A target within reach: only the clamps and the hand's own chain act.
TEST(HumanBodyIK, TargetWithinReachMovesOnlyTheArm) {
    for (const char* character : {"", "andy"}) {
        for (int hand : {7, 11}) {
            SCOPED_TRACE(std::string(character) + " hand " + std::to_string(hand));
            Reach r(character, hand);
            ASSERT_TRUE(r.ok);
            const wk::SkeletonPose start = r.delta();
            const glm::dvec3 target = r.P(hand) + glm::dvec3(hand == 7 ? 0.1 : -0.1, -0.15, 0.2) * r.L();
            ASSERT_LT(glm::length(target - r.P(hand - 2)), r.armReach());
            EXPECT_LT(r.reachTo(target), 1e-6 * r.L());
            for (int j : {0, 1, 2, 3, 12, 13, 15, 16, 17, 18, 19, 20, hand == 7 ? 8 : 4})
                EXPECT_TRUE(samePose({{r.delta().jointPoses[j]}}, {{start.jointPoses[j]}}, 0)) << j;
        }
    }
}

// A target more than half a hip length below the hip: the hip drops by exactly that once, the
// feet stay.
TEST(HumanBodyIK, LowTargetCrouches) {
    for (const char* character : {"", "andy"}) {
        SCOPED_TRACE(character);
        Reach r(character);
        ASSERT_TRUE(r.ok);
        const glm::dvec3 hip = r.P(1), l = r.P(17), rf = r.P(20), U = r.P(5);
        const glm::dvec3 target(U.x, hip.y - 0.55 * r.L(), 0.15 * r.L());
        ASSERT_LT(glm::length(target - (U - glm::dvec3(0, 0.5 * r.L(), 0))), r.armReach());
        EXPECT_LT(r.reachTo(target), 1e-3 * r.L());
        EXPECT_NEAR(r.P(1).y, hip.y - 0.5 * r.L(), 1e-9 * r.L());
        EXPECT_NEAR(r.P(1).x, hip.x, 1e-9 * r.L());
        EXPECT_LT(glm::length(r.P(17) - l), 0.01 * r.L());
        EXPECT_LT(glm::length(r.P(20) - rf), 0.01 * r.L());
    }
}

// Beyond the arm, but the shoulder's wanted place is within the chest chain's reach from the
// abdomen: the abdomen and hip stay, the shoulder moves by IK.
TEST(HumanBodyIK, BeyondTheArmWithinTheChainMovesTheShoulder) {
    for (const char* character : {"", "andy"}) {
        for (int hand : {7, 11}) {
            SCOPED_TRACE(std::string(character) + " hand " + std::to_string(hand));
            Reach r(character, hand);
            ASSERT_TRUE(r.ok);
            const glm::dvec3 hip = r.P(1), abdomen = r.P(2), C = r.P(hand - 3);
            const double side = hand == 7 ? -1 : 1;
            const glm::dvec3 wanted = C + glm::dvec3(side * 0.02, -0.04, 0.03) * r.L();
            const double w = glm::length(abdomen - wanted);
            ASSERT_GT(w, r.len(hand - 3) - r.len(3));
            ASSERT_LT(w, r.len(hand - 3) + r.len(3));
            const glm::dvec3 target = r.targetForShoulderAt(wanted);
            const double before = glm::length(r.P(hand) - target);
            const double after = r.reachTo(target);
            EXPECT_LT(after, 0.02 * r.L());
            EXPECT_LT(after, 0.1 * before);
            EXPECT_NEAR(glm::length(r.P(1) - hip), 0, 1e-9 * r.L());
            EXPECT_NEAR(glm::length(r.P(2) - abdomen), 0, 1e-9 * r.L());
            EXPECT_GT(glm::length(r.P(hand - 3) - C), 0.5 * glm::length(wanted - C));
        }
    }
}

// The re-seat of abdomen and hip, on the standard rig lowered by 0.15 L so the abdomen stands
// inside its range of heights [L - 2 len2, L + len2].
TEST(HumanBodyIK, ReseatsTheAbdomen) {
    const struct {
        const char* what;
        glm::dvec3 fromAbdomen;  // the shoulder joint's wanted place, in hip lengths from the abdomen
        bool higher;             // the higher height candidate is taken
        bool stretched;          // the chain ends stretched (maxR), or at the middle of lo and hi
        double maxError;         // the hand's distance to the target at the end, in hip lengths (the
                                 // chest's limits keep a shoulder pulled down that far from its place)
    } cases[] = {
        {"too near, both heights in range and equally near: the higher", {-0.1, 0, 0}, true, false, 0.21},
        {"too far above: the chain stretched", {-0.1, 0.45, 0}, false, true, 1e-6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reach r;
        ASSERT_TRUE(r.ok);
        r.a->setDeltaSkelPose_BoneIK_DeltaMove(1, 0, -0.15 * r.L(), 0);  // knees bent, feet planted
        const double L = r.L(), l2 = r.len(2), cR = r.len(4);
        const double maxR = cR + r.len(3), minR = cR - r.len(3), low = L - 2 * l2, high = L + l2;
        const glm::dvec3 A = r.P(2), wanted = A + c.fromAbdomen * L;
        const double w = glm::length(A - wanted);
        ASSERT_TRUE(w < minR || w > maxR);
        // The test's own reading of the geometry: distances from the wanted shoulder place to the
        // abdomen's vertical range.
        const double h2 = (wanted.x - A.x) * (wanted.x - A.x) + (wanted.z - A.z) * (wanted.z - A.z);
        const double dLow = std::sqrt(h2 + (wanted.y - low) * (wanted.y - low));
        const double dHigh = std::sqrt(h2 + (wanted.y - high) * (wanted.y - high));
        const double nearest = wanted.y > high || wanted.y < low ? std::min(dLow, dHigh) : std::sqrt(h2);
        const double lo = std::max(nearest, minR), hi = std::min(std::max(dLow, dHigh), maxR);
        const double chain = c.stretched ? maxR : (lo + hi) / 2;
        ASSERT_EQ(lo <= maxR && maxR <= hi, c.stretched);
        const double dy = std::sqrt(chain * chain - h2);
        const double yA = c.higher ? wanted.y + dy : wanted.y - dy;

        const glm::dvec3 target = r.targetForShoulderAt(wanted);
        ASSERT_GT(target.y - r.P(1).y, -0.5 * L);  // no crouch first
        const glm::dvec3 feetL = r.P(17), feetR = r.P(20);
        const double error = r.reachTo(target);
        EXPECT_NEAR(r.P(2).y, yA, 1e-6 * L);
        EXPECT_NEAR(r.P(2).x, A.x, 1e-6 * L);
        EXPECT_NEAR(r.P(2).z, A.z, 1e-6 * L);
        EXPECT_NEAR(glm::length(r.P(2) - wanted), chain, 1e-6 * L);
        EXPECT_NEAR(r.P(1).y, yA * L / (L + l2), 1e-6 * L);
        EXPECT_LT(glm::length(r.P(17) - feetL), 0.01 * L);
        EXPECT_LT(glm::length(r.P(20) - feetR), 0.01 * L);
        EXPECT_LT(error, c.maxError * L) << "the hand ends " << error << " from the target";
        EXPECT_TRUE(r.deltaFinite());
    }
}

// Targets a story could hold: nothing that is not finite reaches the delta pose.
TEST(HumanBodyIK, NonFiniteTargetsChangeNothingButTheClamps) {
    Reach r;
    ASSERT_TRUE(r.ok);
    const wk::SkeletonPose start = r.delta();
    for (const glm::dvec3& t : {glm::dvec3(NAN, 0, 0), glm::dvec3(0, INFINITY, 0), glm::dvec3(-INFINITY, 0, INFINITY)}) {
        Access::bodyIK(*r.a, 7, t);
        EXPECT_TRUE(samePose(r.delta(), start, 0));
    }
}

}  // namespace
