/*
 * Drives the forward-kinematics side of posing: single-joint steps, turns toward a model
 * orientation, clamps, the plain hip shift and the limit test they are measured by. A case bends a
 * joint, calls one of these and reads the result back, either as the delta pose or as the angle
 * triple the limit test accepts. One rotation can be written as two triples, and much of what is
 * checked depends on which of them is used.
 */
#include "PosingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace posingtest;

// The triple the limit test hands out for joint j, in degrees; NaN when the joint is outside.
glm::dvec3 insideTriple(const Posed& p, int j) {
    // A joint outside its limits gives NaN, which fails every EXPECT_NEAR in expectTriple, so
    // checking a triple also checks that the joint is inside.
    glm::dvec3 e;
    if (!p.a->getBoneInConstraint(j, p.q(j), &e)) return glm::dvec3(NAN);
    return e * (180.0 / kPi);
}

void expectTriple(const Posed& p, int j, const glm::dvec3& degrees, double tol = 1e-6) {
    const glm::dvec3 e = insideTriple(p, j);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[k], degrees[k], tol) << "joint " << j << " axis " << k;
}

// Clamps stop 0.001 radians inside a bound, about 0.0573 degrees: an x limit of 79 degrees gives
// 78.9427.
const double kMarginDeg = 0.001 * 180.0 / kPi;

TEST(HumanPosingFK, StepsClampsAndRotateTo) {
    const struct Case {
        const char* what;
        std::function<void(Posed&)> run;
    } cases[] = {
        {"a step on the base changes nothing",
         [](Posed& p) {
             const wk::SkeletonPose before = p.delta();
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(0, 0.1, 0.1, 0.1);
             EXPECT_TRUE(samePose(p.delta(), before, 0));
         }},
        {"a zero hip step leaves the pose",
         [](Posed& p) {
             p.setEuler(1, {10, 20, 30});
             // Compares the output pose with a small tolerance, not the delta exactly: a zero step
             // may still rebuild the rotation with rounding.
             const wk::SkeletonPose before = p.a->outputPose();
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(1, 0, 0, 0);
             EXPECT_TRUE(samePose(p.a->outputPose(), before, 1e-12));
         }},
        {"the hip turns in its own frame",
         [](Posed& p) {
             p.setEuler(1, {0, 90, 0});
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(1, deg(10), 0, 0);
             // The step multiplies on the right, so the 10 degrees turn about the hip's already
             // turned x axis; the reverse order would tip it about the parent's x. The absolute
             // dot product accepts q and -q, which are the same rotation.
             const glm::dquat want = H::fromEuler({0, deg(90), 0}) * H::fromEuler({deg(10), 0, 0});
             EXPECT_NEAR(std::abs(glm::dot(p.q(1), want)), 1, 1e-12);
         }},
        {"a forearm past 90 degrees steps through its alternative triple",
         [](Posed& p) {
             p.setEuler(6, {0, 120, 0});
             // toEuler keeps y within 90 degrees, so (0, 120, 0) comes back with y = 60 and x and
             // z half a turn away, which is outside. The step has to be added to the other triple,
             // giving (0, 125, 2).
             EXPECT_FALSE(H::Instance().isEulerInside(6, H::toEuler(p.q(6))));
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(6, 0, deg(5), deg(2));
             expectTriple(p, 6, {0, 125, 2});
             p.setEuler(10, {0, -120, 0});
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(10, 0, deg(-5), 0);
             expectTriple(p, 10, {0, -125, 0});
         }},
        {"a forearm at exactly 90 degrees still steps",
         [](Posed& p) {
             // At y = 90 x and z turn about the same axis, so a triple read back is ambiguous.
             // Stepping both ways covers leaving toward 95, past the principal range, and toward
             // 85, within it.
             p.setParentOrientation(6, glm::angleAxis(kPi / 2, glm::dvec3(0, 1, 0)));
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(6, 0, deg(5), 0);
             expectTriple(p, 6, {0, 95, 0});
             p.setParentOrientation(6, glm::angleAxis(kPi / 2, glm::dvec3(0, 1, 0)));
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(6, 0, deg(-5), 0);
             expectTriple(p, 6, {0, 85, 0});
         }},
        {"a forearm at exactly 90 degrees with its x past the limit is clamped",
         [&](Posed& p) {
             p.setParentOrientation(6, H::fromEuler({deg(85), kPi / 2, 0}));
             HumanPlayerSkeletonAnimatorTestAccess::clamp(*p.a, 6);
             expectTriple(p, 6, {79 - kMarginDeg, 90, 0}, 1e-5);
         }},
        {"a step past a limit is refused whole",
         [](Posed& p) {
             p.setEuler(6, {0, 140, 0});
             const wk::SkeletonPose before = p.delta();
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(6, 0, deg(10), 0);
             // Refused means no partial move up to the limit, unlike a rotate-to, which goes as
             // far as it can.
             EXPECT_TRUE(samePose(p.delta(), before, 0));
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(12, deg(30), 0, 0);  // neck x ends at 22
             EXPECT_TRUE(samePose(p.delta(), before, 0));
         }},
        {"a step of non-finite angles changes nothing",
         [](Posed& p) {
             const wk::SkeletonPose before = p.delta();
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(12, NAN, 0, 0);
             p.a->setDeltaSkelPose_BoneFK_DeltaRotate(1, INFINITY, 0, 0);
             p.a->setDeltaSkelPose_BoneFK_RotateTo(12, glm::dquat(NAN, 0, 0, 0));
             // One NaN component discards the whole shift, including the two finite ones.
             p.a->setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(NAN, 1, 1);
             EXPECT_TRUE(samePose(p.delta(), before, 0));
         }},
        {"a clamp takes the triple that breaks fewer bounds",
         [&](Posed& p) {
             p.setEuler(4, {20, 0, 0});
             HumanPlayerSkeletonAnimatorTestAccess::clamp(*p.a, 4);
             expectTriple(p, 4, {15 - kMarginDeg, 0, 0});
         }},
        {"a clamp tie goes to the alternative triple",
         [&](Posed& p) {
             // (-170, -80, -20) breaks x and y low; its alternative (10, -100, 160) breaks y and z.
             p.setEuler(4, {-170, -80, -20});
             // From the alternative, x = 10 is already inside and stays; y goes from -100 up to
             // -30 and z from 160 down to 10, each plus the margin.
             HumanPlayerSkeletonAnimatorTestAccess::clamp(*p.a, 4);
             expectTriple(p, 4, {10, -30 + kMarginDeg, 10 - kMarginDeg}, 1e-5);
         }},
        {"a clamp leaves a joint that is inside by its alternative triple",
         [](Posed& p) {
             p.setEuler(6, {0, 120, 0});
             const wk::SkeletonPose before = p.delta();
             HumanPlayerSkeletonAnimatorTestAccess::clamp(*p.a, 6);
             EXPECT_TRUE(samePose(p.delta(), before, 0));
         }},
        {"a straight forearm is nudged onto its margin",
         [&](Posed& p) {
             // Zero bend lies on the forearm's lower y bound, which counts as outside until the
             // margin is added.
             HumanPlayerSkeletonAnimatorTestAccess::clamp(*p.a, 6);
             expectTriple(p, 6, {0, kMarginDeg, 0}, 1e-7);
         }},
        {"a rotate-to stops at the largest twelfth inside",
         [](Posed& p) {
             // In the T-pose the chest frame is the model frame; the neck's x ends at 22 degrees.
             p.a->setDeltaSkelPose_BoneFK_RotateTo(12, glm::angleAxis(deg(60), glm::dvec3(1, 0, 0)));
             // A twelfth of 60 degrees is 5: four of them give 20, the fifth would give 25 and
             // pass 22.
             expectTriple(p, 12, {20, 0, 0});
             // The goal is in the model frame, so the head's own turn must make up for the neck's
             // 20 degrees left by the step above.
             p.a->setDeltaSkelPose_BoneFK_RotateTo(13, glm::angleAxis(deg(15), glm::dvec3(0, 1, 0)) *
                                                           glm::angleAxis(deg(20), glm::dvec3(1, 0, 0)));
             EXPECT_NEAR(std::abs(glm::dot(p.Q(13), glm::angleAxis(deg(15), glm::dvec3(0, 1, 0)) *
                                                        glm::angleAxis(deg(20), glm::dvec3(1, 0, 0)))),
                         1, 1e-12);
         }},
        {"the plain hip shift moves the feet too, below the ground if told",
         [](Posed& p) {
             const glm::dvec3 foot = p.P(17), hip = p.P(1);
             // No leg IK follows this shift, so the whole body sinks by two hip lengths; the IK
             // move of joint 1 would plant the feet and refuse it.
             p.a->setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, -2 * p.L(), 0);
             EXPECT_NEAR(glm::length(p.P(17) - foot - glm::dvec3(0, -2 * p.L(), 0)), 0, 1e-9);
             EXPECT_LT(p.P(1).y, 0);
             EXPECT_NEAR(p.P(1).y, hip.y - 2 * p.L(), 1e-9);
         }},
    };
    for (const char* character : {"", "andy"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on " + (*character ? character : "the standard rig"));
            // A fresh rig for each case, so no pose carries over from the one before.
            Posed p(character);
            ASSERT_TRUE(p.ok);
            c.run(p);
            EXPECT_TRUE(p.deltaFinite());
        }
    }
}

// The limit test of posing keeps the joint table's answers and lets rounding past the margin pass.
TEST(HumanPosingFK, InsideTestToleratesRoundingOnly) {
    Posed p;
    ASSERT_TRUE(p.ok);
    // In radians. The pairs below bracket the rounding allowance: 1e-13 past the margin passes,
    // 1e-10 does not.
    const double m = 0.001;
    const struct {
        int joint;
        glm::dvec3 euler;
        bool inside;
    } cases[] = {
        {0, {0, 0, 0}, false},
        {1, {0, 0, 0}, true},
        {6, {0, 0, 0}, false},
        {6, {0, m - 1e-13, 0}, true},
        {6, {0, m - 1e-10, 0}, false},
        {12, {deg(22) - m + 1e-13, 0, 0}, true},
        {12, {deg(22) - m + 1e-10, 0, 0}, false},
        {6, {0, deg(120), 0}, true},
        {10, {0, deg(-120), 0}, true},
        {1, {kPi, 0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.a->getBoneInConstraint(c.joint, H::fromEuler(c.euler)), c.inside)
            << c.joint << " " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
    EXPECT_FALSE(p.a->getBoneInConstraint(12, glm::dquat(NAN, 0, 0, 0)));
    // Joints end at 20, so even an unturned joint 21 is reported as outside.
    EXPECT_FALSE(p.a->getBoneInConstraint(21, glm::dquat(1, 0, 0, 0)));
}

}  // namespace
