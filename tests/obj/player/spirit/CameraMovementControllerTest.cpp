#include "obj/player/spirit/CameraMovementController.h"

#include "game/GameInfoManager.h"
#include "platform/display/TextBlock.h"
#include "platform/scene/SceneNode.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Sector = CameraMovementController::DragSector;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const glm::dvec3 kNoPivot(kNaN, kNaN, kNaN);

void expectNear(const glm::dvec3& a, const glm::dvec3& b, double eps = 1e-6) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

glm::dvec3 forwardOf(const wk::SceneNode& n) {
    return glm::normalize(glm::dvec3(n.sceneTransform() * glm::dvec4(0, 0, 1, 0)));
}

// One accepted drag of (dx, dy) pixels from a fresh anchor.
void drag(CameraMovementController& c, const glm::dvec3& pivot, double dx, double dy) {
    c.moveForMove(pivot, 100, 100, 1);
    c.moveForMove(pivot, 100 + dx, 100 + dy, 2);
}

TEST(CameraMovementController, DragSectorsFollowTheSlopeWithItsBoundsInNoSector) {
    struct Case {
        double dx, dy;
        Sector sector;
    } cases[] = {
        {0, 10, Sector::Over},
        {0, -10, Sector::Under},
        {0, 0, Sector::None},
        {-10, 1, Sector::Left},
        {10, -1, Sector::Right},
        {10, -10, Sector::Closer},   // up and right
        {-10, 10, Sector::Farther},  // down and left
        {10, 10, Sector::Farther},   // down and right
        {-10, -10, Sector::Closer},  // up and left
        {1, -10, Sector::Under},     // steeply up
        {-1, 10, Sector::Over},      // steeply down
        {1, 10, Sector::Over},
        {-1, -10, Sector::Under},
        // The four bounds exactly, as slopes -dy / dx.
        {100000000, -36397023, Sector::None},
        {100000000, 36397023, Sector::None},
        {100000000, -274747742, Sector::None},
        {100000000, 274747742, Sector::None},
        // Just inside each side of the flat bound.
        {100000000, -36397022, Sector::Right},
        {100000000, -36397024, Sector::Closer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CameraMovementController::dragSector(c.dx, c.dy), c.sector) << c.dx << "," << c.dy;
}

TEST(CameraMovementController, TheFirstPointAnchorsAndSmallMovesAddUp) {
    wk::SceneNode camera;
    camera.setPosition({0, 0, -400});
    CameraMovementController c(&camera, nullptr);
    const glm::dvec3 pivot(0, 0, 0);
    c.moveForMove(pivot, 100, 100, 1);
    c.moveForMove(pivot, 300, 100, 1);  // a new press only anchors again
    EXPECT_EQ(camera.position(), glm::dvec3(0, 0, -400));
    EXPECT_EQ(c.lastGameMoveX(), 300);
    // An eighth of the 40-pixel button is 5 pixels: 4 and then 4 more cross it.
    c.moveForMove(pivot, 304, 100, 2);
    EXPECT_EQ(camera.position(), glm::dvec3(0, 0, -400));
    EXPECT_EQ(c.lastGameMoveX(), 300);
    c.moveForMove(pivot, 308, 100, 3);
    EXPECT_EQ(c.lastGameMoveX(), 308);
    EXPECT_NE(camera.position(), glm::dvec3(0, 0, -400));
    EXPECT_NEAR(glm::length(camera.position()), 400, 1e-9);  // an orbit keeps the distance
    // A right orbit of 90 * 1.6 * 0.05 = 7.2 degrees, then facing the pivot.
    const double a = glm::radians(7.2);
    expectNear(camera.position(), {-400 * std::sin(a), 0, -400 * std::cos(a)});
    expectNear(forwardOf(camera), glm::normalize(-camera.position()));
}

TEST(CameraMovementController, DraggingDownOrbitsOverThePivotUntilAStepWouldLeaveItLower) {
    wk::SceneNode camera;
    camera.setPosition({0, 0, -400});
    CameraMovementController c(&camera, nullptr);
    const glm::dvec3 pivot(0, 0, 0);
    // Each drag of 50 pixels is d = 10, 45 degrees at the default speed.
    double lastY = camera.position().y;
    int taken = 0;
    for (int i = 0; i < 6; ++i) {
        drag(c, pivot, 0, 50);
        if (camera.position().y > lastY + 1e-9) ++taken;
        lastY = camera.position().y;
    }
    // 45 then 90 degrees up; the third step (to 135) ends lower than 90 and is refused.
    EXPECT_EQ(taken, 2);
    expectNear(camera.position(), {0, 400, 0});
    expectNear(forwardOf(camera), {0, -1, 0});

    // From 60 degrees up, a 45-degree step ends 15 past the top: higher than before, so taken.
    wk::SceneNode cam2;
    const double e = glm::radians(60.0);
    cam2.setPosition({0, 400 * std::sin(e), -400 * std::cos(e)});
    CameraMovementController c2(&cam2, nullptr);
    drag(c2, pivot, 0, 50);
    const double f = glm::radians(105.0);
    expectNear(cam2.position(), {0, 400 * std::sin(f), -400 * std::cos(f)});
    expectNear(forwardOf(cam2), glm::normalize(-cam2.position()));  // looks back from the far side
}

TEST(CameraMovementController, ZoomNeverReachesThePivotAndARefusedStepStillFacesIt) {
    wk::SceneNode camera;
    camera.setPosition({0, 0, -100});
    camera.setRotationY(90);  // looking away along +x
    CameraMovementController c(&camera, nullptr);
    const glm::dvec3 pivot(0, 0, 0);
    drag(c, pivot, 30, -30);  // closer, d = 8.49, step 84.9
    EXPECT_NEAR(camera.position().z, -100 + 10 * std::sqrt(1800.0) / 5, 1e-9);
    drag(c, pivot, 30, -30);  // a step longer than what is left: refused
    EXPECT_NEAR(camera.position().z, -100 + 10 * std::sqrt(1800.0) / 5, 1e-9);
    expectNear(forwardOf(camera), {0, 0, 1});

    camera.setPosition({0, 0, -100});
    drag(c, pivot, -30, 30);  // farther
    EXPECT_NEAR(camera.position().z, -100 - 10 * std::sqrt(1800.0) / 5, 1e-9);

    // A negative speed turns the zoom round, still never onto the pivot.
    c.setMoveCameraSpeed(-10);
    camera.setPosition({0, 0, -100});
    drag(c, pivot, 30, -30);
    EXPECT_LT(camera.position().z, -100);
    drag(c, pivot, -30, 30);
    drag(c, pivot, -30, 30);
    EXPECT_LT(camera.position().z, 0);
}

TEST(CameraMovementController, WithoutAPivotItTurnsAroundThePointAheadOfTheCamera) {
    wk::SceneNode camera;
    camera.setRotationY(90);
    CameraMovementController c(&camera, nullptr);
    drag(c, kNoPivot, 50, 0);  // right, 45 degrees around (400, 0, 0)
    EXPECT_NEAR(glm::length(camera.position() - glm::dvec3(400, 0, 0)), 400, 1e-9);
    const glm::dvec3 ahead = camera.position() + forwardOf(camera) * 400.0;
    expectNear(ahead, {400, 0, 0});

    // A pivot at the camera counts as none as well.
    wk::SceneNode cam2;
    CameraMovementController c2(&cam2, nullptr);
    drag(c2, {0.5, -0.5, 0.5}, 30, -30);  // closer along the view axis
    expectNear(cam2.position(), {0, 0, 10 * std::sqrt(1800.0) / 5});
}

TEST(CameraMovementController, KeysFlyAndTurnWithTheLaterKeyWinning) {
    struct Case {
        bool w, s, a, d, i, k, j, l;
        glm::dvec3 move;
        glm::dvec3 turn;
    } cases[] = {
        {true, false, false, false, false, false, false, false, {0, 0, 40}, {0, 0, 0}},
        {true, true, false, false, false, false, false, false, {0, 0, -40}, {0, 0, 0}},
        {false, false, true, true, false, false, false, false, {40, 0, 0}, {0, 0, 0}},
        {true, true, true, true, false, false, false, false, {40, 0, 0}, {0, 0, 0}},
        {false, false, true, false, false, false, false, false, {-40, 0, 0}, {0, 0, 0}},
        {false, false, false, false, true, true, false, false, {0, 0, 0}, {3.6, 0, 0}},
        {false, false, false, false, true, false, false, false, {0, 0, 0}, {-3.6, 0, 0}},
        {false, false, false, false, false, false, true, true, {0, 0, 0}, {0, 3.6, 0}},
        {false, false, false, false, false, false, true, false, {0, 0, 0}, {0, -3.6, 0}},
    };
    for (const Case& k : cases) {
        wk::SceneNode camera;
        CameraMovementController c(&camera, nullptr);
        c.moveForOPT(k.w, k.s, k.a, k.d, k.i, k.k, k.j, k.l, 40);
        expectNear(camera.position(), k.move);
        expectNear(camera.rotation(), k.turn);
    }
    // No key: no step at all, even with a roll to clear.
    wk::SceneNode camera;
    camera.setPosition({1, 2, 3});
    CameraMovementController c(&camera, nullptr);
    c.moveForOPT(false, false, false, false, false, false, false, false, 40);
    EXPECT_EQ(camera.position(), glm::dvec3(1, 2, 3));
    // Pitch and yaw together leave no roll.
    c.moveForOPT(false, false, false, false, false, true, false, true, 40);
    EXPECT_EQ(camera.rotation().z, 0.0);
}

TEST(CameraMovementController, SpeedStepsAreNotInverseAndShowTheNewValues) {
    RunningGame g;
    g.startUp();
    wk::SceneNode camera;
    CameraMovementController c(&camera, &g.level());
    c.doIncreaseSpeed();
    EXPECT_EQ(g.game.gameInfoManager()->messageTextField()->text(), "Camera Move Speed to 10.63\nRotate Speed to 92.81");
    c.doDecreaseSpeed();
    EXPECT_DOUBLE_EQ(c.moveCameraSpeed(), 10 * 0.99609375);
    EXPECT_DOUBLE_EQ(c.rotateCameraSpeed(), 90 * 0.9990234375);
}

TEST(CameraMovementController, ACarriedCameraStaysAttachedThroughADrag) {
    wk::SceneNode carrier;
    carrier.setPosition({1000, 0, 0});
    carrier.setRotationY(90);
    carrier.setScale({2, 2, 2});
    wk::SceneNode camera;
    carrier.attach(camera, false, -1, wk::ParentMode::PositionRotation);
    camera.setPosition({0, 0, -400});  // 400 behind the carrier: at scene (600, 0, 0)
    CameraMovementController c(&camera, nullptr);
    const glm::dvec3 pivot(1000, 0, 0);
    drag(c, pivot, 50, 0);
    EXPECT_EQ(camera.parent(), &carrier);
    EXPECT_EQ(camera.parentMode(), wk::ParentMode::PositionRotation);
    EXPECT_NEAR(glm::length(camera.scenePosition() - pivot), 400, 1e-6);
    EXPECT_NEAR(glm::length(camera.position()), 400, 1e-6);
    expectNear(forwardOf(camera), glm::normalize(pivot - camera.scenePosition()));
    EXPECT_NEAR(camera.rotation().z, 0, 1e-9);
}

}  // namespace
