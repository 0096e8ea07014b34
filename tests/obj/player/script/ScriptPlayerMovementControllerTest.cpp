/*
 * Steps a movement controller by hand and checks both the plan it keeps (direction, speed, spin)
 * and where the body ends up. The fixture tests replace the ground with a lambda so that questions
 * about it can be answered at will and counted; the snapping tests run the cube's own controller
 * over real path floors. One call works as a step of 0.04 s, so an acceleration of 10 adds 0.4 and
 * a spin acceleration of 1800 adds 72. Blocked steps differ by entry point: moveByOpt undoes the
 * step, moveByPlan turns to look for an open heading.
 */
#include "obj/player/script/ScriptPlayerMovementController.h"

#include "tests/obj/player/script/ScriptWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The answer for "no step allowed here"; being NaN, it leaves every real height, zero and
// negatives included, usable as ground.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A mover whose ground is a function of the point; it counts the questions.
class GroundedMover : public ScriptPlayerMovementController {
public:
    using ScriptPlayerMovementController::ScriptPlayerMovementController;
    // By default the ground lies at whatever height is asked about, so nothing blocks or lifts the
    // body. Height is the last argument, after z.
    std::function<double(double, double, double)> ground = [](double, double, double y) { return y; };
    int checks = 0;

protected:
    double checkForTargetY(double x, double z, double y) override {
        ++checks;
        return ground(x, z, y);
    }
};

struct Keys {
    bool w = false, s = false, a = false, d = false, i = false, k = false, j = false, l = false;
};

void press(ScriptPlayerMovementController& m, const Keys& k) { m.moveByOpt(k.w, k.s, k.a, k.d, k.i, k.k, k.j, k.l); }

// Members are built in this order: the cube needs the world and the mover needs the cube. The
// mover is a second controller on the same body; the cube's own one stays idle, since the cube's
// tick runs only its banner.
struct MoverFixture : ::testing::Test {
    ScriptWorld w;
    ScriptPlayerTestCube& cube = w.cube("walker", {0, 0, 0});
    GroundedMover mover{&cube};
};

TEST_F(MoverFixture, HeldKeysSetDirectionMaximumAndAccelerations) {
    struct Case {
        const char* what;
        int mode;
        Keys keys;
        double dirX, dirY, max, acceleration;
        double maxMove;                      // the field afterwards
        double yawAcceleration, pitchAcceleration;  // after the step (123: kept from before)
    } cases[] = {
        {"W with S", 0, {.w = true, .s = true}, 0, 0, 2.5, 10, 2.5, 0, 123},
        {"A", 0, {.a = true}, 0, -90, 2.0, 8, 2.5, 0, 123},
        {"S with D", 0, {.s = true, .d = true}, 180, 0, 2.0, 8, 2.5, 0, 123},
        {"D", 0, {.d = true}, 0, 90, 2.0, 8, 2.5, 0, 123},
        {"I with J on the ground", 0, {.w = true, .i = true, .j = true}, 0, 0, 2.6, 10, 2.6, 123, 123},
        {"J", 0, {.j = true}, 0, 0, 2.5, 0, 2.5, -1800, 123},
        {"L", 0, {.l = true}, 0, 0, 2.5, 0, 2.5, 1800, 123},
        {"fly: I with J pitches", 1, {.i = true, .j = true}, 0, 0, 2.5, 0, 2.5, 123, -1800},
        {"fly: K", 1, {.k = true}, 0, 0, 2.5, 0, 2.5, 123, 1800},
        {"fly: no turn key damps both", 1, {}, 0, 0, 2.5, 0, 2.5, 0, 0},
    };
    for (const Case& c : cases) {
        GroundedMover m(&cube);
        m.setMode(c.mode);
        // 123 is a marker no key produces, so finding it afterwards proves that the step left that
        // axis alone.
        m.plan().spinAcceleration = {123, 123, 0};
        press(m, c.keys);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.plan().offsetDirectionX, c.dirX);
        EXPECT_EQ(m.plan().offsetDirectionY, c.dirY);
        EXPECT_NEAR(*m.plan().maxOffsetVelocity, c.max, 1e-12);
        EXPECT_NEAR(m.plan().offsetAcceleration, c.acceleration, 1e-12);
        EXPECT_NEAR(m.maxMoveVelocity(), c.maxMove, 1e-12);
        EXPECT_EQ(m.plan().spinAcceleration.y, c.yawAcceleration);
        EXPECT_EQ(m.plan().spinAcceleration.x, c.pitchAcceleration);
    }
}

TEST_F(MoverFixture, KLowersTheMaximumToZeroAndNoFurtherWhileILiftsItWithoutBound) {
    mover.setMaxMoveVelocity(0.25);
    for (int i = 0; i < 5; ++i) press(mover, {.k = true});
    EXPECT_EQ(mover.maxMoveVelocity(), 0.0);
    EXPECT_EQ(*mover.plan().maxOffsetVelocity, 0.0);
    for (int i = 0; i < 200; ++i) press(mover, {.i = true});
    EXPECT_NEAR(mover.maxMoveVelocity(), 20.0, 1e-9);
}

TEST_F(MoverFixture, FlyPitchKeepsTurningWhileAnotherTurnKeyIsHeld) {
    mover.setMode(ScriptPlayerMovementController::MODE_FLY);
    press(mover, {.i = true, .j = true});
    press(mover, {.j = true});  // I released: J acts, the pitch is not damped
    EXPECT_EQ(mover.plan().spinAcceleration.x, -1800);
    // Two steps of -72: the second comes from the pitch acceleration left over from I, although
    // only J is held now.
    EXPECT_EQ(mover.plan().spinVelocity.x, -144);
    for (int i = 0; i < 5; ++i) press(mover, {.j = true});
    EXPECT_EQ(mover.plan().spinVelocity.x, -180);  // up to the limit
    EXPECT_EQ(mover.checks, 0);                   // flying asks for no ground
}

// Damping takes 72 off per step and must not cross zero: from 36 it lands on 0, not -36. Inertial
// steps and steps with no key held damp alike, in either direction of turn.
TEST_F(MoverFixture, ReleasedYawDampsFrom180To108To36To0) {
    mover.plan().spinVelocity.y = 180;
    const double expected[] = {108, 36, 0, 0};
    for (double e : expected) {
        mover.moveByInertial();
        EXPECT_DOUBLE_EQ(mover.plan().spinVelocity.y, e);
    }
    mover.plan().spinVelocity.y = -180;
    for (int i = 0; i < 3; ++i) press(mover, {});
    EXPECT_DOUBLE_EQ(mover.plan().spinVelocity.y, 0);
}

TEST_F(MoverFixture, BrakingStopsTheOffsetAndAStillStepAsksForNoGround) {
    press(mover, {.w = true});
    EXPECT_EQ(mover.checks, 1);
    const double v = mover.plan().offsetVelocity;
    EXPECT_NEAR(v, 0.4, 1e-12);
    press(mover, {});
    // The braking value is still in the plan after the first step without keys; the next one finds
    // the body at rest and clears it.
    EXPECT_EQ(mover.plan().offsetAcceleration, -10);
    press(mover, {});
    EXPECT_EQ(mover.plan().offsetVelocity, 0);
    EXPECT_EQ(mover.plan().offsetAcceleration, 0);
    const int before = mover.checks;
    press(mover, {});  // nothing moves: no question
    mover.moveByInertial();
    EXPECT_EQ(mover.checks, before);
}

// The starts at 999 and -99 lie one unit short of the edge at 1000 and of the blocking top at
// -100, so a single step at speed 2.5 crosses over. The exact position afterwards shows that the
// whole step was taken back, not shortened.
TEST(ScriptPlayerGroundSnapping, WalksOntoAFloorAndUndoesStepsOffTheEdgeAndIntoAWall) {
    ScriptWorld w;
    w.floor(-1000, 1000, -1000, 1000, 0);  // the ground
    w.floor(100, 300, -100, 100, 40);      // a floor 40 up
    w.floor(-300, -100, -100, 100, 100, false);  // a wall's blocking top
    ScriptPlayerTestCube& cube = w.cube("walker", {90, 0, 0});
    ScriptPlayerMovementController& m = *cube.playerMovementController();
    wk::Entity& e = *cube.playerEntity();
    e.setRotationY(90);  // facing +x
    for (int i = 0; i < 10; ++i) m.moveByOpt(true, false, false, false, false, false, false, false);
    EXPECT_GT(e.position().x, 100);
    EXPECT_EQ(e.position().y, 40);  // up onto the floor

    // Off the end of the ground: undone, with the offset stopped.
    e.setPosition({999, 0, 0});
    m.plan().offsetVelocity = 2.5;
    m.moveByOpt(true, false, false, false, false, false, false, false);
    EXPECT_EQ(e.position(), glm::dvec3(999, 0, 0));
    EXPECT_EQ(m.plan().offsetVelocity, 0);
    EXPECT_EQ(m.plan().offsetAcceleration, 0);

    // Into the blocking surface over the ground: undone as well.
    e.setPosition({-99, 0, 0});
    e.setRotationY(-90);
    m.plan().offsetVelocity = 2.5;
    m.moveByOpt(true, false, false, false, false, false, false, false);
    EXPECT_EQ(e.position(), glm::dvec3(-99, 0, 0));
    EXPECT_EQ(m.plan().offsetVelocity, 0);
}

// Each refused check turns the body by 5 degrees, and 72 x 5 = 360 ends the search. The angle adds
// up without wrapping, hence 360 and not 0, while the position and the offset show that no step
// was kept.
TEST_F(MoverFixture, APlanBlockedOnAllSidesEndsAtItsStartAfterAFullCircleOf72Checks) {
    mover.ground = [](double, double, double) { return kNaN; };
    cube.playerEntity()->setPosition({10, 0, 20});
    mover.plan().offsetVelocity = 1;
    mover.plan().offsetAcceleration = 5;
    mover.moveByPlan();
    EXPECT_EQ(mover.checks, 72);
    EXPECT_EQ(cube.playerEntity()->position(), glm::dvec3(10, 0, 20));
    EXPECT_EQ(mover.plan().offsetVelocity, 0);
    EXPECT_EQ(mover.plan().offsetAcceleration, 0);
    EXPECT_NEAR(std::fmod(cube.playerEntity()->rotation().y, 360.0), 0, 1e-9);
    EXPECT_NEAR(cube.playerEntity()->rotation().y, 360, 1e-9);

    // The first open heading is taken.
    GroundedMover open(&cube);
    // Only points with x below 10 are open, and the body starts at x = 10 facing +x. It has to
    // turn more than a quarter circle before a heading passes, so the count lies strictly between
    // 1 and 72.
    open.ground = [](double x, double, double y) { return x < 10 ? y : kNaN; };
    cube.playerEntity()->setRotation({0, 90, 0});
    open.plan().offsetVelocity = 1;
    open.moveByPlan();
    EXPECT_LT(cube.playerEntity()->position().x, 10);
    EXPECT_GT(open.checks, 1);
    EXPECT_LT(open.checks, 72);
}

// A body placed where no step is allowed (a character seated inside a desk's footprint) walks
// out level instead of turning on the spot, and the ground holds it again once it is out.
TEST(ScriptPlayerGroundSnapping, ABodyStandingInsideABlockWalksOutOfIt) {
    ScriptWorld w;
    w.floor(-1000, 1000, -1000, 1000, 0);
    w.floor(-50, 50, -50, 50, 76, false);  // a desk's blocking top
    ScriptPlayerTestCube& cube = w.cube("walker", {0, 0, 0});
    ScriptPlayerMovementController& m = *cube.playerMovementController();
    wk::Entity& e = *cube.playerEntity();
    e.setRotationY(90);  // facing +x
    for (int i = 0; i < 200 && e.position().x < 60; ++i) {
        // The speed is set anew before each step because a blocked plan zeroes it. The count of
        // 200 ends the loop even if the body never gets out.
        m.plan().offsetVelocity = 2.5;
        m.moveByPlan();
    }
    EXPECT_GT(e.position().x, 50);
    EXPECT_NEAR(std::fmod(e.rotation().y, 360.0), 90, 1e-9) << "it kept its heading";
    EXPECT_EQ(e.position().y, 0);

    // Out of it, the block stops it again.
    e.setRotationY(-90);
    for (int i = 0; i < 20; ++i) {
        m.plan().offsetVelocity = 2.5;
        m.moveByPlan();
    }
    const glm::dvec3 p = e.position();
    EXPECT_FALSE(std::abs(p.x) < 50 && std::abs(p.z) < 50) << "back in at " << p.x << ", " << p.z;
}

}  // namespace
