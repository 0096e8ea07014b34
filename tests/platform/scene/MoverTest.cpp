/*
 * Drives a node through its motion plan in 40 ms steps and compares the result with hand-worked
 * sums. Each test fills in the plan, calls advance repeatedly, then reads the velocity back from
 * the plan and the movement from the node. Spin is in degrees per second, while an offset velocity
 * of 1 moves 100 units per second, or 4 units a step. Plan values persist between steps, so a test
 * changes only what it needs.
 */
#include "SceneTestUtil.h"

#include "platform/scene/Mover.h"
#include "platform/scene/SceneNode.h"

#include <cmath>

using namespace wk;

TEST(Mover, SpinDampingFallsToZeroWithTheLastStepsOwnAcceleration) {
    SceneNode n;
    Mover m(&n);
    m.plan().spinVelocity.y = 180;
    const double expected[] = {108, 36, 0};
    for (double e : expected) {
        const double w = m.plan().spinVelocity.y;
        // Full braking takes 1800 * 0.04 = 72 off per step. At 72 or below, the acceleration is
        // chosen to land exactly on zero: from 36 it is -900, and -900 * 0.04 is -36. Without that
        // case the spin would reverse.
        m.plan().spinAcceleration.y = w > 72 ? -1800 : -w / 0.04;
        m.advance(40);
        EXPECT_DOUBLE_EQ(m.plan().spinVelocity.y, e);
    }
    // Turned by the trapezoid of each step: (180+108)/2 + (108+36)/2 + 36/2, times 0.04.
    EXPECT_NEAR(n.rotation().y, (144 + 72 + 18) * 0.04, 1e-9);
}

TEST(Mover, AMaximumOfZeroBlocksAndAnUnsetOneDoesNot) {
    SceneNode blocked;
    Mover b(&blocked);
    b.plan().offsetAcceleration = 10;
    b.plan().maxOffsetVelocity = 0.0;
    SceneNode free;
    Mover f(&free);
    f.plan().offsetAcceleration = 10;
    for (int i = 0; i < 1000; ++i) {
        b.advance(40);
        f.advance(40);
    }
    // Zero is a real limit and differs from having none: the unlimited node gains 10 per second
    // for 40 seconds and reaches 400.
    EXPECT_EQ(b.plan().offsetVelocity, 0.0);
    EXPECT_EQ(blocked.position(), glm::dvec3(0.0));
    EXPECT_NEAR(f.plan().offsetVelocity, 400.0, 1e-9);

    // Spin limits clamp both ways.
    SceneNode s;
    Mover sm(&s);
    sm.plan().spinAcceleration.x = -1800;
    sm.plan().spinLimit[0] = 180.0;
    // Each step adds -72, so the third would reach -216 and is held at -180. The limit is given as
    // a positive number but also bounds negative spin.
    for (int i = 0; i < 10; ++i) sm.advance(40);
    EXPECT_DOUBLE_EQ(sm.plan().spinVelocity.x, -180.0);
}

TEST(Mover, AccelerationCoversTheTrapezoidAndMovesAlongTheOffsetDirection) {
    SceneNode n;
    Mover m(&n);
    m.plan().offsetAcceleration = 1;
    m.plan().maxOffsetVelocity = 4.0;
    for (int i = 0; i < 100; ++i) m.advance(40);
    EXPECT_NEAR(m.plan().offsetVelocity, 4.0, 1e-12);
    // Velocity climbs from 0 to 4 over 4 seconds, averaging 2, which gives 2 * 100 * 4 = 800.
    // Using only each step's end velocity would overshoot this.
    EXPECT_NEAR(n.position().z, 800.0, 1e-9);

    struct Case {
        double ax, ay;
        glm::dvec3 step;  // one step at velocity 1 of a node turned 90 degrees right
    } cases[] = {
        {0, 0, {4, 0, 0}}, {0, -90, {0, 0, 4}}, {0, 90, {0, 0, -4}}, {180, 0, {-4, 0, 0}}, {-90, 0, {0, 4, 0}},
    };
    for (const Case& c : cases) {
        SceneNode t;
        t.setRotationY(90);
        Mover tm(&t);
        tm.plan().offsetDirectionX = c.ax;
        tm.plan().offsetDirectionY = c.ay;
        tm.plan().offsetVelocity = 1;
        tm.advance(40);
        expectNear(t.position(), c.step);
    }
}

TEST(Mover, StretchGrowsByAboutTheSameFactorOverEightThousandTimesTheRate) {
    for (double rate : {0.25, 0.5, 1.0, 2.0}) {
        SceneNode n;
        n.setScale({128, 8, 128});
        Mover m(&n);
        m.plan().startStretchVelocity = glm::dvec3(0.00125 / rate);
        // Velocity falls as the step count rises, so their product stays the same. At rate 1 there
        // are 200 steps, and compounding 0.5 percent a step gives 1.005^200, about 2.71. The
        // unequal starting scales show that growth is relative to size.
        const int steps = static_cast<int>(8000 * rate / 40);
        for (int i = 0; i < steps; ++i) m.advance(40);
        EXPECT_NEAR(n.scale().x / 128, 2.7, 0.03) << rate;
        EXPECT_NEAR(n.scale().y / 8, 2.7, 0.03) << rate;
    }
}

TEST(Mover, DurationEndsThePlanAndPositionsCanBeRestored) {
    SceneNode n;
    Mover m(&n);
    m.plan().offsetVelocity = 0.25;
    m.plan().duration = 10000;
    // Offers 12000 ms to a plan of 10000 ms. Movement stops at the limit, giving 0.25 * 100 * 10 =
    // 250 rather than 300.
    for (int i = 0; i < 300; ++i) m.advance(40);
    EXPECT_NEAR(n.position().z, 250.0, 1e-9);
    EXPECT_EQ(m.plan().executed, 10000.0);

    n.setPosition({5, 6, 7});
    m.savePosition();
    n.setPosition({50, 60, 70});
    n.setRotation({10, 20, 30});
    m.restorePosition();
    EXPECT_EQ(n.position(), glm::dvec3(5, 6, 7));
    m.normaliseRoll();
    // Pitch and yaw survive both calls: restoring brings back the position alone, and only the
    // roll is cleared.
    EXPECT_EQ(n.rotation(), glm::dvec3(10, 20, 0));

    m.plan().clear();
    EXPECT_EQ(m.plan().duration, 0.0);
    // Clearing must leave the maximum unset, because a maximum of zero would block later movement.
    EXPECT_FALSE(m.plan().maxOffsetVelocity.has_value());
}

TEST(Mover, YawPastNinetyDegreesKeepsNoRoll) {
    SceneNode n;
    Mover m(&n);
    m.plan().spinVelocity.y = 90;
    for (int i = 0; i < 50; ++i) {
        m.advance(40);
        m.normaliseRoll();
    }
    // 50 steps of 3.6 degrees: 180, still upright.
    expectNear(glm::dvec3(n.sceneTransform() * glm::dvec4(0, 1, 0, 0)), {0, 1, 0});
    // Compares directions instead of angles, since one orientation can be written as several sets
    // of angles.
    expectNear(glm::dvec3(n.sceneTransform() * glm::dvec4(0, 0, 1, 0)), {0, 0, -1});
}

// A heading read back from a matrix (a rider put back on the scene root keeping its placement)
// comes as x and z near 180: dropping the roll keeps it upright and facing the same way.
TEST(Mover, HeadingReadFromAMatrixStaysUprightWhenTheRollGoes) {
    for (const double yaw : {150.0, -120.0, 95.0, 179.0}) {
        SceneNode root, parent, rider;
        root.attach(parent);
        parent.setRotation({0, yaw, 0});
        parent.attach(rider);
        root.attach(rider, true);
        // Taken before the roll is dropped, as the reference for the last check. A yaw of 150 can
        // also be written as (180, 30, 180), and zeroing only z there would turn the rider upside
        // down.
        const glm::dvec3 front(rider.sceneTransform() * glm::dvec4(0, 0, 1, 0));
        Mover m(&rider);
        m.normaliseRoll();
        expectNear(glm::dvec3(rider.sceneTransform() * glm::dvec4(0, 1, 0, 0)), {0, 1, 0});
        expectNear(glm::dvec3(rider.sceneTransform() * glm::dvec4(0, 0, 1, 0)), front);
        EXPECT_EQ(rider.rotation().z, 0.0) << yaw;
    }
}
