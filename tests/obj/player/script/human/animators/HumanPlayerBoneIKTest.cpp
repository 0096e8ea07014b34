#include "PosingTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace posingtest;

enum class Solver { Look, ElbowLook, Cos, Hip };

// Each moved joint with its solver, the fix joint it turns about, and (two-joint solvers) the
// joint between; the joints the move may turn follow the clamp lists.
struct Row {
    int joint;
    Solver solver;
    int fix;
    int elbow;
    std::vector<int> turned;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> r = {
        {3, Solver::ElbowLook, 1, 2, {15, 16, 17, 18, 19, 20, 2, 1}},
        {2, Solver::Look, 1, -1, {15, 16, 17, 18, 19, 20, 1}},
        {1, Solver::Hip, 0, -1, {15, 16, 17, 18, 19, 20}},
        {15, Solver::Hip, 0, -1, {15, 16, 17, 18, 19, 20}},
        {18, Solver::Hip, 0, -1, {15, 16, 17, 18, 19, 20}},
        {14, Solver::ElbowLook, 12, 13, {12, 13}},
        {13, Solver::ElbowLook, 3, 12, {12, 3}},
        {4, Solver::ElbowLook, 2, 3, {2, 3}},
        {8, Solver::ElbowLook, 2, 3, {2, 3}},
        {6, Solver::ElbowLook, 4, 5, {4, 5}},
        {10, Solver::ElbowLook, 8, 9, {8, 9}},
        {12, Solver::Look, 3, -1, {3}},
        {5, Solver::Look, 4, -1, {4}},
        {9, Solver::Look, 8, -1, {8}},
        {16, Solver::Look, 15, -1, {15}},
        {19, Solver::Look, 18, -1, {18}},
        {7, Solver::Cos, 5, 6, {4, 5, 6}},
        {11, Solver::Cos, 9, 10, {8, 9, 10}},
        {17, Solver::Cos, 15, 16, {15, 16, 17}},
        {20, Solver::Cos, 18, 19, {18, 19, 20}},
    };
    return r;
}

// What a move toward a target must meet: the end-effector error within a tolerance, at least an
// error, no more error than before, or only the limits; and whether the delta pose stays as it was.
enum class Meet { Near, AtLeast, NoWorse, Limits };

struct Target {
    const char* what;
    glm::dvec3 point;
    Meet meet;
    double error = 0;
    double tolerance = 0;
    bool unchanged = false;
};

// A point the chain reaches inside its limits: the effector after small turns of its chain.
glm::dvec3 reachablePoint(Posed& p, const Row& row) {
    const wk::SkeletonPose saved = p.delta();
    switch (row.solver) {
        case Solver::Hip: p.a->setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0.05 * p.L(), -0.05 * p.L(), 0.03 * p.L()); break;
        case Solver::Look: p.a->setDeltaSkelPose_BoneFK_DeltaRotate(row.fix, deg(3), deg(2), deg(-2)); break;
        case Solver::ElbowLook: p.a->setDeltaSkelPose_BoneFK_DeltaRotate(row.fix, deg(2), deg(-2), deg(1));
            p.a->setDeltaSkelPose_BoneFK_DeltaRotate(row.elbow, deg(3), deg(2), deg(-2));
            break;
        case Solver::Cos:
            p.a->setDeltaSkelPose_BoneFK_DeltaRotate(row.fix, deg(-4), deg(5), deg(4));
            p.a->setDeltaSkelPose_BoneFK_DeltaRotate(row.elbow, row.joint < 15 ? 0 : deg(12), row.joint == 7 ? deg(15) : row.joint == 11 ? deg(-15) : 0, 0);
            break;
    }
    const glm::dvec3 point = p.P(row.joint);
    p.delta() = saved;
    p.a->deltaUpdate(0);
    return point;
}

std::vector<Target> targetsOf(Posed& p, const Row& row) {
    const glm::dvec3 E = p.P(row.joint), F = p.P(row.fix);
    const glm::dvec3 dir = glm::normalize(E - F);
    const double L = p.L(), away = glm::length(E - F), exact = 1e-9 * L;
    std::vector<Target> t;
    // A two-joint aim turns its fix joint only part of the way, so it comes near, not onto.
    t.push_back({"reachable", reachablePoint(p, row), Meet::Near, 0, row.solver == Solver::ElbowLook ? 0.01 * L : 1e-6 * L});
    if (row.solver == Solver::Hip) {
        const glm::dvec3 hip = p.P(1);
        t.push_back({"beyond reach", E + glm::dvec3(0, 3 * L, 0), Meet::Near, 3 * L, exact, true});
        t.push_back({"hip onto the ground", E - hip, Meet::Near, glm::length(hip), exact, true});
        t.push_back({"hip straight behind the origin", E - 2.0 * hip, Meet::Near, 2 * glm::length(hip), exact, true});
    } else {
        const glm::dvec3 far = F + dir * (away + 2 * L);
        if (row.solver == Solver::Look) {
            t.push_back({"beyond reach", far, Meet::Near, 2 * L, 1e-6 * L});
            t.push_back({"at the fix joint", F, Meet::Near, away, exact, true});
            t.push_back({"straight behind", F - dir * away, Meet::Near, 2 * away, exact, true});
        } else if (row.solver == Solver::Cos) {
            const double a = p.a->refSkeletonBoneLength_v[row.elbow], b = p.a->refSkeletonBoneLength_v[row.joint];
            t.push_back({"beyond reach", far, Meet::Near, glm::length(far - F) - (a + b), 1e-4 * L});
            // Folded as far as the knee or elbow goes, the limb still ends farther than the target.
            const int axis = row.joint < 15 ? 1 : 0;
            const double maxBend =
                std::abs(row.joint == 11 ? H::Instance().MIN[row.elbow][axis] : H::Instance().MAX[row.elbow][axis]) - 0.001;
            const double folded = std::sqrt(a * a + b * b + 2 * a * b * std::cos(maxBend));
            const double near = 0.5 * std::abs(a - b);
            t.push_back({"nearer than |a - b|", F + dir * near, Meet::Near, folded - near, 1e-4 * L});
            // The hands' collar step moves the upper arm first, so only a leg's aim is degenerate.
            const bool leg = row.joint > 15;
            t.push_back({"at the fix joint", F, leg ? Meet::Near : Meet::NoWorse, away, exact, leg});
            t.push_back({"straight behind", F - dir * away, leg ? Meet::Near : Meet::NoWorse, 2 * away, exact, leg});
        } else {
            // The chain cannot stretch past the sum of its two bones.
            const double chain = glm::length(p.P(row.elbow) - F) + glm::length(E - p.P(row.elbow));
            t.push_back({"beyond reach", far, Meet::AtLeast, glm::length(far - F) - chain});
            // The fix step is degenerate; the elbow still aims from where the fix joint stands.
            t.push_back({"at the fix joint", F, Meet::Limits});
            t.push_back({"straight behind", F - dir * away, Meet::Limits});
        }
    }
    t.push_back({"NaN component", E + glm::dvec3(NAN, 0.1 * L, 0), Meet::Limits, 0, 0, true});
    t.push_back({"infinite component", E + glm::dvec3(0, INFINITY, 0), Meet::Limits, 0, 0, true});
    t.push_back({"infinite components", E + glm::dvec3(-INFINITY, INFINITY, 0), Meet::Limits, 0, 0, true});
    return t;
}

TEST(HumanBoneIK, EveryJointMeetsItsTargets) {
    for (const char* character : {"", "andy"}) {
        for (const Row& row : rows()) {
            Posed base(character);
            ASSERT_TRUE(base.ok);
            base.clampAll();
            // The generated child is of another size than the standard rig.
            if (*character) {
                EXPECT_LT(base.L(), 0.9 * base.w.element->humanStandardSkeletonHipLength());
            }
            const wk::SkeletonPose start = base.delta();
            for (const Target& target : targetsOf(base, row)) {
                SCOPED_TRACE(std::string(*character ? character : "standard") + " joint " + std::to_string(row.joint) +
                             ": " + target.what);
                base.delta() = start;
                base.a->deltaUpdate(0);
                const glm::dvec3 before = base.P(row.joint);
                base.a->setDeltaSkelPose_BoneIK_MoveTo(row.joint, target.point);
                const double error = glm::length(target.point - base.P(row.joint));
                switch (target.meet) {
                    case Meet::Near: EXPECT_NEAR(error, target.error, target.tolerance); break;
                    case Meet::AtLeast: EXPECT_GE(error, target.error - 1e-9 * base.L()); break;
                    case Meet::NoWorse: EXPECT_LE(error, target.error + 1e-9 * base.L()); break;
                    case Meet::Limits: break;
                }
                if (target.unchanged) {
                    EXPECT_TRUE(samePose(base.delta(), start, 1e-9));
                    EXPECT_NEAR(glm::length(base.P(row.joint) - before), 0, 1e-9 * base.L());
                }
                if (row.solver == Solver::ElbowLook && target.meet == Meet::Limits) {
                    // A degenerate fix step leaves the fix joint as it was.
                    EXPECT_TRUE(samePose(wk::SkeletonPose{{base.delta().jointPoses[row.fix]}},
                                         wk::SkeletonPose{{start.jointPoses[row.fix]}}, 1e-9));
                }
                EXPECT_TRUE(base.allInside(row.turned));
                EXPECT_TRUE(base.deltaFinite());
            }
        }
    }
}

// Moves toward random points, one after another: every joint a move turns stays inside its
// limits and the delta pose stays finite.
TEST(HumanBoneIK, RandomSweepStaysInsideTheLimits) {
    std::mt19937 rng(15);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (const char* character : {"", "andy"}) {
        Posed p(character, false);  // on the standing clip
        ASSERT_TRUE(p.ok);
        int moved = 0;
        for (int i = 0; i < 400; ++i) {
            const Row& row = rows()[static_cast<std::size_t>(i) % rows().size()];
            const double scale = (i % 7 == 0 ? 3 : 0.3) * p.L();
            const glm::dvec3 offset(unit(rng) * scale, unit(rng) * scale, unit(rng) * scale);
            const glm::dvec3 before = p.P(row.joint);
            p.a->setDeltaSkelPose_BoneIK_DeltaMove(row.joint, offset.x, offset.y, offset.z);
            if (glm::length(p.P(row.joint) - before) > 1e-3 * p.L()) ++moved;
            ASSERT_TRUE(p.allInside(row.turned)) << "move " << i << " of joint " << row.joint;
            ASSERT_TRUE(p.deltaFinite()) << "move " << i;
            if (i % 50 == 49) p.a->resetDeltaSkelPose();
        }
        EXPECT_GT(moved, 200) << "most moves do move their joint";
    }
}

// Spine and hip moves keep the feet planted, also when the hip move is refused.
TEST(HumanBoneIK, SpineAndHipMovesKeepTheFeet) {
    const struct {
        const char* what;
        int joint;
        glm::dvec3 offset;  // in hip lengths
    } moves[] = {
        {"chest forward", 3, {0, 0, 0.05}},
        {"chest sideways", 3, {0.04, -0.01, 0}},
        {"abdomen back", 2, {0, 0, -0.03}},
        {"hip down", 1, {0, -0.1, 0}},
        {"hip forward and down", 1, {0, -0.08, 0.05}},
        {"thigh down", 15, {0, -0.05, 0}},
        {"hip to the ground, refused", 1, {0, -2, 0}},
    };
    for (const char* character : {"", "andy"}) {
        for (bool standing : {false, true}) {
            for (const auto& m : moves) {
                SCOPED_TRACE(std::string(m.what) + (standing ? " standing" : " in the T-pose") + " " + character);
                Posed p(character, !standing);
                ASSERT_TRUE(p.ok);
                if (!standing) p.clampAll();
                const glm::dvec3 l = p.P(17), r = p.P(20), hip = p.P(1), moved = p.P(m.joint);
                const glm::dvec3 offset = m.offset * p.L();
                p.a->setDeltaSkelPose_BoneIK_DeltaMove(m.joint, offset.x, offset.y, offset.z);
                EXPECT_LT(glm::length(p.P(17) - l), 0.01 * p.L());
                EXPECT_LT(glm::length(p.P(20) - r), 0.01 * p.L());
                if (m.offset.y <= -2) {
                    EXPECT_NEAR(glm::length(p.P(1) - hip), 0, 1e-9 * p.L());
                } else {
                    EXPECT_GT(glm::length(p.P(m.joint) - moved), 0.5 * glm::length(offset));
                }
                EXPECT_TRUE(p.deltaFinite());
            }
        }
    }
}

TEST(HumanBoneIK, BaseAndUnknownJointsDoNothing) {
    Posed p;
    ASSERT_TRUE(p.ok);
    const wk::SkeletonPose start = p.delta();
    for (int j : {0, -1, 21})
        p.a->setDeltaSkelPose_BoneIK_DeltaMove(j, 1, 2, 3);
    EXPECT_TRUE(samePose(p.delta(), start, 0));
}

}  // namespace

namespace {

using namespace posingtest;

// With the chest leaning as far forward as it may, a forward move of the head keeps the chest and
// still aims the neck; a forward move of the neck (one full try) changes nothing.
TEST(HumanBoneIK, AParentAtItsLimitStaysAndTheChildStillAims) {
    Posed p;
    ASSERT_TRUE(p.ok);
    p.clampAll();
    p.setParentOrientation(3, H::fromEuler({deg(22) - 0.001, 0, 0}));
    const wk::SkeletonPose start = p.delta();
    const glm::dvec3 head = p.P(13);
    const glm::dvec3 target = head + glm::dvec3(0, -0.02, 0.1) * p.L();
    p.a->setDeltaSkelPose_BoneIK_MoveTo(13, target);
    EXPECT_TRUE(samePose({{p.delta().jointPoses[3]}}, {{start.jointPoses[3]}}, 1e-12));
    EXPECT_FALSE(samePose({{p.delta().jointPoses[12]}}, {{start.jointPoses[12]}}, 1e-6));
    EXPECT_LT(glm::length(p.P(13) - target), glm::length(head - target));

    p.delta() = start;
    p.a->deltaUpdate(0);
    p.a->setDeltaSkelPose_BoneIK_DeltaMove(12, 0, 0, 0.1 * p.L());
    EXPECT_TRUE(samePose(p.delta(), start, 1e-12));
}

// A foot moved by IK keeps its model orientation, as far as its limits allow.
TEST(HumanBoneIK, AMovedFootKeepsItsOrientation) {
    for (const char* character : {"", "andy"}) {
        Posed p(character);
        ASSERT_TRUE(p.ok);
        p.clampAll();
        for (int foot : {17, 20}) {
            const glm::dquat before = p.Q(foot);
            const glm::dvec3 target = p.P(foot) + glm::dvec3(0, 0.08, 0.1) * p.L();
            p.a->setDeltaSkelPose_BoneIK_MoveTo(foot, target);
            EXPECT_LT(glm::length(p.P(foot) - target), 1e-6 * p.L()) << foot;
            EXPECT_NEAR(std::abs(glm::dot(p.Q(foot), before)), 1, 1e-9) << foot;
            EXPECT_TRUE(p.allInside({foot - 2, foot - 1, foot}));
        }
    }
}

}  // namespace
