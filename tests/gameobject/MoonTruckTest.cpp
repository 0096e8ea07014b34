/*
 * Checks the truck object by itself, with level times set by hand instead of a running game. Input
 * is first recorded for a level time under the truck's name, and takes effect when the truck ticks
 * at that same time with drive on. Drive and work are separate switches, each toggled by its
 * button handler, and the truck is on the acting list while either is on. TruckWorld holds the
 * setting and the helpers for recording, ticking and changing focus.
 */
#include "tests/gameobject/CatalogueWorld.h"
#include "tests/gameobject/RiderFixture.h"

#include "game/GameEvent.h"
#include "gameobject/MoonTruck.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/button/GameButton.h"
#include "platform/scene/Camera.h"
#include "say/GameSayManager.h"
#include "script/GameScriptManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

using namespace catalogue;

namespace {

// A level with the shared elements, a spirit player and flat ground, and the truck on it.
struct TruckWorld : CatalogueWorld {
    Ground ground{level()};
    MoonTruck* truck = nullptr;
    const GameEvent release{GameButton::TRIGGER_END};

    TruckWorld() {
        bear(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, &level()));
        bear(std::make_unique<ButtonCommonElement>("", &level()));
        bear(std::make_unique<SpiritPlayer>(&level()));
        truck = add<MoonTruck>("MoonTruck");
    }
    SpiritPlayer& spirit() { return *level().gameObjectManager()->getSpiritPlayer(); }
    GameScriptManager& scripts() { return *level().gameScriptManager(); }
    wk::Camera& camera() { return *spirit().camera(); }
    // Names the truck as watched, as controlled or as neither, but not as both, and then has the
    // truck look at the names again. FOCUSUSAGE_NONE clears both.
    void focus(int usage) {
        spirit().setRef_WatchFGOName(usage == FocusableGameObject::FOCUSUSAGE_WATCH ? truck->uniqueName() : "");
        spirit().setRef_ControlFGOName(usage == FocusableGameObject::FOCUSUSAGE_CONTROL ? truck->uniqueName() : "");
        truck->notifyCheckFocusUsage();
    }
    void at(int levelTime) { level().setLevelTimeForTest(levelTime); }
    // Records W held at a level time, as a controlled tick would.
    void recordW(int levelTime) {
        at(levelTime);
        std::array<int, GameInputScript::KEY_COUNT> held{};
        // Index 0 is the W key; the braces above set the other keys to 0, not held.
        held[0] = 1;
        scripts().updateInputScriptForOptForNow(truck->uniqueName(), held);
    }
    void recordWords(int levelTime, const std::string& words) {
        at(levelTime);
        level().gameSayManager()->updateInputWords(&words);
        EXPECT_TRUE(truck->handleInputWords()) << words;
        // Taken back at once, so that the words are not still waiting when the next record is
        // made.
        level().gameSayManager()->updateInputWords(nullptr);
    }
    void tickAt(int levelTime) {
        // The replay looks up what was recorded for the current level time, so the time has to be
        // set before the tick.
        at(levelTime);
        truck->actOnTimeTick();
    }
};

bool acting(CatalogueWorld& w, GameObject* o) { return w.level().gameObjectManager()->isActing(o); }

}  // namespace

TEST(MoonTruckTest, TheTruckIsBuiltStillWithItsButtonsShapesAndHiddenParts) {
    TruckWorld w;
    EXPECT_EQ(w.message(), "");
    MoonTruck* t = w.truck;
    ASSERT_NE(t->moontruckMesh(), nullptr);
    EXPECT_EQ(t->getMainEntity(), t->moontruckMesh());
    EXPECT_EQ(t->playerEntity(), t->moontruckMesh());
    EXPECT_EQ(t->blockCollisionElement(), t->moontruckBlockCollision());
    EXPECT_EQ(t->moontruckMesh()->pickPrecision(), wk::PickPrecision::NearestTriangle);
    EXPECT_FALSE(acting(w, t));
    EXPECT_FALSE(t->moontruckemitterMesh()->visible());
    EXPECT_FALSE(t->moontruckworkballMesh()->visible());
    EXPECT_EQ(t->moontruckworkballMesh()->position(), glm::dvec3(0, 155, 500));
    EXPECT_EQ(t->moontruckworkballMesh()->scale(), glm::dvec3(16));
    EXPECT_EQ(t->playerMovementController()->maxMoveVelocity(), 20.0);
    EXPECT_EQ(t->playerMovementController()->maxRotateVelocity(), 180.0);
    EXPECT_EQ(t->driveButton()->uniqueName(), "MoonTruckDriveButton");
    EXPECT_EQ(t->workButton()->buttonMesh()->parent(), t->moontruckMesh());
    EXPECT_EQ(t->driveButton()->buttonMesh()->position(), glm::dvec3(43, 282, -48));
    EXPECT_EQ(t->workButton()->buttonMesh()->rotation(), glm::dvec3(0, 0, -45));
    EXPECT_EQ(t->moontruckAttachCollision()->channel, GameCollisionManager::COLLISION_CHANNEL_ATTACH);
    EXPECT_EQ(t->moontruckBlockCollision()->channel, GameCollisionManager::COLLISION_CHANNEL_BLOCK);
    EXPECT_EQ(t->moontruckworkballCollision()->radius, 256.0);
    EXPECT_EQ(t->getResponseWords(), std::optional<std::string>("[control]MoonTruck"));
    // The focus position is the ball's, shown or not.
    glm::dvec3 focus(0.0);
    t->populateFocusPosition(focus);
    EXPECT_EQ(focus, glm::dvec3(0, 155, 500));
}

TEST(MoonTruckTest, KeysRecordedWhileNotDrivingReplayWithDriveOn) {
    TruckWorld w;
    MoonTruck* t = w.truck;
    w.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    EXPECT_TRUE(t->handleGameOpt());
    // One record each 40 ms, from 1000 to 1960. They are stored although drive is off, and the
    // ticks further down run at these same 25 times to play them.
    for (int k = 0; k < 25; ++k) w.recordW(1000 + 40 * k);
    // Not driving: nothing moved.
    EXPECT_EQ(t->moontruckMesh()->position(), glm::dvec3(0.0));

    t->onClickDriveButton(w.release);
    EXPECT_TRUE(t->bDrive);
    EXPECT_TRUE(t->moontruckemitterMesh()->visible());
    EXPECT_TRUE(acting(w, t));
    for (int k = 0; k < 25; ++k) w.tickAt(1000 + 40 * k);
    EXPECT_GT(t->moontruckMesh()->position().z, 50.0) << "forward is +z";
    EXPECT_NEAR(t->moontruckMesh()->position().x, 0.0, 1e-6);
    EXPECT_NEAR(t->moontruckMesh()->position().y, 0.0, 1e-6);
    EXPECT_GT(t->emitterSetting()->uvTransform.offsetV, 0.0) << "the emitter flows while driving";

    t->onClickDriveButton(w.release);
    EXPECT_FALSE(t->bDrive);
    EXPECT_FALSE(t->moontruckemitterMesh()->visible());
    EXPECT_FALSE(acting(w, t));
}

TEST(MoonTruckTest, SpeedWordsReplayAndAreShownOnlyUnderControl) {
    TruckWorld w;
    MoonTruck* t = w.truck;
    w.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    // Word 1 raises the move limit by 1/16 and the turn limit by 1/32; word 2 lowers them by the
    // same shares. 20 * 1.0625 = 21.25 and 21.25 * 0.9375 = 19.921875, so a step down does not
    // quite undo a step up.
    w.recordWords(2000, "[do something 1]");
    w.recordWords(2040, "[do something 2]");
    w.recordWords(2080, "[do something 2][do something 1]");
    // Other words are left to the spirit player, unrecorded.
    const std::string other = "[watch]Jack";
    w.level().gameSayManager()->updateInputWords(&other);
    EXPECT_FALSE(t->handleInputWords());
    w.level().gameSayManager()->updateInputWords(nullptr);
    EXPECT_EQ(t->playerMovementController()->maxMoveVelocity(), 20.0) << "recorded, not acted on";

    t->onClickDriveButton(w.release);
    w.tickAt(2000);
    EXPECT_EQ(t->playerMovementController()->maxMoveVelocity(), 21.25);
    w.tickAt(2040);
    EXPECT_EQ(t->playerMovementController()->maxMoveVelocity(), 19.921875);
    EXPECT_EQ(t->playerMovementController()->maxRotateVelocity(), 180.0 * 1.03125 * 0.96875);
    EXPECT_EQ(w.message(), "Move Speed to 19.92\nRotate Speed to 179.82");
    w.tickAt(2080);
    // With both words in one record only the raise is applied, though word 2 is written first.
    // Applying both would give about 19.84.
    EXPECT_EQ(t->playerMovementController()->maxMoveVelocity(), 19.921875 * 1.0625) << "both words speed up";

    // Watched, a replayed change is silent.
    TruckWorld v;
    v.recordWords(2000, "[do something 1]");
    v.focus(FocusableGameObject::FOCUSUSAGE_WATCH);
    v.truck->onClickDriveButton(v.release);
    v.tickAt(2000);
    EXPECT_EQ(v.truck->playerMovementController()->maxMoveVelocity(), 21.25);
    EXPECT_EQ(v.message(), "");
}

TEST(MoonTruckTest, DrivingCarriesExactlyWhoStandsInTheSeatZone) {
    TruckWorld w;
    MoonTruck* t = w.truck;
    w.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    wk::Mesh* body = t->moontruckMesh();
    const std::size_t own = body->childCount();  // parts, buttons, camera and the control tag
    EXPECT_EQ(w.camera().parent(), body);
    Rider rider(w.level(), {0, 200, 0});
    Rider beside(w.level(), {1000, 200, 0});

    t->onClickDriveButton(w.release);
    w.tickAt(0);
    EXPECT_EQ(rider.mesh.parent(), body);
    EXPECT_EQ(beside.mesh.parent(), &w.level().scene());
    EXPECT_EQ(body->childCount(), own + 1);
    // Steps out: released at the next drive tick, where it stands; the truck's own stay.
    rider.mesh.setPosition({0, 200, 2000});
    // Read after the step out, since the release has to keep this scene position while the parent
    // changes from the body to the scene.
    const glm::dvec3 out = rider.mesh.scenePosition();
    w.tickAt(40);
    EXPECT_EQ(rider.mesh.parent(), &w.level().scene());
    EXPECT_NEAR(glm::distance(rider.mesh.scenePosition(), out), 0.0, 1e-9);
    // Back to the count from before: the release has to tell riders from the truck's own children,
    // which hang on the same body.
    EXPECT_EQ(body->childCount(), own);
    EXPECT_EQ(w.camera().parent(), body);
    EXPECT_EQ(t->moontruckworkballMesh()->parent(), body);
    EXPECT_EQ(t->moontruckemitterMesh()->parent(), body);
    EXPECT_EQ(t->driveButton()->buttonMesh()->parent(), body);

    // With drive off a rider stays a rider.
    rider.moveTo(w.level(), {0, 200, 0});
    w.tickAt(80);
    ASSERT_EQ(rider.mesh.parent(), body);
    t->onClickDriveButton(w.release);
    rider.mesh.setPosition({0, 200, 2000});
    // Ticked by hand although the truck is no longer acting. With drive off the tick lets nobody
    // out, even from outside the zone.
    w.tickAt(120);
    EXPECT_EQ(rider.mesh.parent(), body);
}

TEST(MoonTruckTest, TheBallGrowsWithTheDistanceAndTurnsRedAtFullSize) {
    TruckWorld w;
    MoonTruck* t = w.truck;
    wk::Mesh* ball = t->moontruckworkballMesh();
    t->onClickWorkButton(w.release);
    EXPECT_TRUE(t->bWork);
    EXPECT_TRUE(ball->visible());
    EXPECT_TRUE(acting(w, t));
    // Standing still changes nothing.
    w.tickAt(0);
    EXPECT_EQ(ball->scale().x, 16.0);
    // 300 units a tick: 3 a tick, full at the 80th.
    for (int k = 1; k <= 80; ++k) {
        // Growth follows the truck's movement between ticks, 1 for each 100 units, so moving the
        // mesh by hand is enough. 300 units add 3, and 16 + 3 * 80 = 256 is reached at k = 80.
        t->moontruckMesh()->setX(300.0 * k);
        w.tickAt(40 * k);
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(ball->scale().x, 16.0 + 3.0 * k);
        // As the ball grows its centre moves ahead with it: 519 at scale 19, 756 at full size.
        EXPECT_DOUBLE_EQ(ball->position().z, 500.0 + ball->scale().x);
        EXPECT_EQ(t->workballSetting()->colorTransform.redOffset, k == 80 ? 128.0 : 0.0);
    }
    t->moontruckMesh()->setX(30000);
    // The 6000 units from 24000 to 30000 would add 60, but the scale stops at 256.
    w.tickAt(4000);
    EXPECT_EQ(ball->scale().x, 256.0);
    EXPECT_EQ(t->workballSetting()->colorTransform.redOffset, 128.0);
    // The radius was 256 at birth too, with the ball at scale 16, so the collision does not follow
    // the scale.
    EXPECT_EQ(t->moontruckworkballCollision()->radius, 256.0);

    t->ceaseWork();
    EXPECT_FALSE(ball->visible());
    EXPECT_FALSE(acting(w, t));
    EXPECT_EQ(ball->scale().x, 256.0) << "kept while hidden";
    // The size goes back to 16 as work is switched on, not as it stops, and the red goes with it.
    t->onClickWorkButton(w.release);
    EXPECT_EQ(ball->scale().x, 16.0);
    EXPECT_EQ(t->workballSetting()->colorTransform.redOffset, 0.0);
    t->onClickWorkButton(w.release);
    EXPECT_FALSE(t->bWork);
}

TEST(MoonTruckTest, TheCameraRidesOnTheTruckWhileWatchedOrControlled) {
    TruckWorld w;
    MoonTruck* t = w.truck;
    wk::Camera& camera = w.camera();
    // The camera starts far off and the truck away from the origin, so the position checked below
    // has to be one relative to the truck.
    camera.setPosition({5000, 3000, 5000});
    t->moontruckMesh()->setPosition({100, 0, 100});

    w.focus(FocusableGameObject::FOCUSUSAGE_WATCH);
    EXPECT_EQ(camera.parent(), t->moontruckMesh());
    EXPECT_EQ(camera.parentMode(), wk::ParentMode::PositionRotation);
    EXPECT_EQ(camera.position(), glm::dvec3(0, 750, -750));
    // It looks at the ball: its +z points there.
    const glm::dvec3 ahead = glm::normalize(glm::dmat3(camera.localTransform()) * glm::dvec3(0, 0, 1));
    const glm::dvec3 toBall = glm::normalize(t->moontruckworkballMesh()->position() - camera.position());
    EXPECT_NEAR(glm::dot(ahead, toBall), 1.0, 1e-9);

    // Controlled after watched: placed again; moved by the player, then controlled on: left.
    camera.setPosition({0, 900, -900});
    // A change of usage places the camera again, while the same usage reported twice leaves the
    // player's own view alone.
    w.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    EXPECT_EQ(camera.position(), glm::dvec3(0, 750, -750));
    EXPECT_EQ(camera.parentMode(), wk::ParentMode::PositionRotation);
    camera.setPosition({0, 900, -900});
    w.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    EXPECT_EQ(camera.position(), glm::dvec3(0, 900, -900));

    // Let go: back to the root where it stands.
    const glm::dvec3 world = camera.scenePosition();
    // With the truck at (100, 0, 100) the camera stands at (100, 900, -800) in the scene, and has
    // to be there still once its parent is the root.
    w.focus(FocusableGameObject::FOCUSUSAGE_NONE);
    EXPECT_EQ(camera.parent(), &w.level().scene());
    EXPECT_NEAR(glm::distance(camera.scenePosition(), world), 0.0, 1e-9);
}

TEST(MoonTruckTest, AMissingModelLeavesTheTruckOutWithAMessage) {
    CatalogueWorld w;
    // TruckWorld adds the truck with its models, so a plain world is used here and the truck is
    // registered directly. Its birth finds no moontruck_geom and leaves the mesh null.
    auto truck = std::make_unique<MoonTruck>("MoonTruck", &w.level());
    MoonTruck* raw = truck.get();
    w.level().gameObjectManager()->registerThenBirth(std::move(truck));
    EXPECT_EQ(raw->moontruckMesh(), nullptr);
    EXPECT_THAT(w.message(), ::testing::HasSubstr("moontruck_geom"));
    // Both switches and the tick have to cope with a truck that has no parts; getting through them
    // is the check.
    raw->onClickDriveButton(GameEvent(GameButton::TRIGGER_END));
    raw->onClickWorkButton(GameEvent(GameButton::TRIGGER_END));
    raw->actOnTimeTick();
}
