/*
 * Checks the launch site's objects one at a time in a small world without a host: the rocket, the
 * facility, the tower arms, the lift and the lunar module. Each test builds its own
 * CatalogueWorld, puts the object in and drives it by hand, first by a call or a button's release
 * event and then by actOnTimeTick. The rocket reads its stage ends off the level time, so its
 * tests set that time before they tick. The arms, lift and module are simply ticked, with one tick
 * counting as 40 ms.
 */
#include "tests/gameobject/CatalogueWorld.h"
#include "tests/gameobject/RiderFixture.h"

#include "animators/GameSheetAnimator.h"
#include "animators/GameSkeletonAnimator.h"
#include "game/GameEvent.h"
#include "gameobject/ElevatorLift.h"
#include "gameobject/LaunchFacility.h"
#include "gameobject/LunarModule.h"
#include "gameobject/SaturnV.h"
#include "gameobject/TowerArms.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/button/GameButton.h"
#include "path/GamePathManager.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Mover.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace catalogue;

namespace {

void addButtonElement(CatalogueWorld& w) { w.bear(std::make_unique<ButtonCommonElement>("", &w.level())); }

bool acting(CatalogueWorld& w, GameObject* o) { return w.level().gameObjectManager()->isActing(o); }

// Ticks an object at a level time, as the frame loop would.
void tickAt(CatalogueWorld& w, GameObject& o, int levelTime) {
    w.level().setLevelTimeForTest(levelTime);
    o.actOnTimeTick();
}

}  // namespace

// The third stage is the root of the stack: the second stage hangs on it, and the first stage, the
// circle and the escape rocket hang on the second. Separation depends on this, since taking
// rocket2_mesh off rocket3_mesh takes along whatever still hangs on it.
TEST(LaunchSiteTest, TheRocketStacksItsPartsWhereTheyStandAtBirth) {
    CatalogueWorld w;
    SaturnV* r = w.add<SaturnV>("SaturnV");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(r->rocket3_mesh, nullptr);
    EXPECT_EQ(r->fireState, 0);
    EXPECT_TRUE(acting(w, r));
    struct Row {
        wk::Mesh* mesh;
        wk::SceneNode* parent;
        double y;
    };
    // Heights are scene positions, not offsets from the parent: the first stage at 1661 stands
    // 4240 below its parent at 5901.
    const Row rows[] = {{r->rocket3_mesh, &w.level().scene(), 8010},  {r->rocket3board1_mesh, r->rocket3_mesh, 9477},
                        {r->rocket3board4_mesh, r->rocket3_mesh, 9477}, {r->rocket2_mesh, r->rocket3_mesh, 5901},
                        {r->rocket1_mesh, r->rocket2_mesh, 1661},      {r->separatecircle_mesh, r->rocket2_mesh, 5825},
                        {r->escaperocket_mesh, r->rocket2_mesh, 10850}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.mesh->parent(), row.parent);
        EXPECT_NEAR(row.mesh->scenePosition().y, row.y, 1e-9);
    }
    const wk::Mesh* flames[4] = {r->rocket1flame_mesh, r->rocket2flame_mesh, r->rocket3flame_mesh, r->escaperocketflame_mesh};
    const wk::Mesh* owners[4] = {r->rocket1_mesh, r->rocket2_mesh, r->rocket3_mesh, r->escaperocket_mesh};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(flames[i]->visible());
        EXPECT_EQ(flames[i]->parent(), owners[i]);
        EXPECT_EQ(flames[i]->materialSetting(), r->flameSetting());
    }
    EXPECT_EQ(r->flameSetting()->texture, w.store().getAsset("t_rocketflame")->texture());
    EXPECT_EQ(r->rocket1_mesh->materialSetting(), r->rocket3board2_mesh->materialSetting());
    // Moving the third stage moves the whole stack.
    r->rocket3_mesh->setPosition({100, 8010, 0});
    EXPECT_NEAR(r->rocket1_mesh->scenePosition().x, 100, 1e-9);
}

// A stage end is found by the tick that reaches its time. From then on the stack stands still and
// the end event is sent again each tick, until the next fire call answers it. Ends are counted
// from the previous end and not from the answer, so a slow listener does not push the later stages
// back.
TEST(LaunchSiteTest, TheRocketStagesOnItsOwnClockAndRepeatsEachEndUntilAnswered) {
    CatalogueWorld w;
    SaturnV* r = w.add<SaturnV>("SaturnV");
    std::vector<std::string> events;
    for (const char* type : {SaturnV::EVENT_Rocket1End, SaturnV::EVENT_Rocket2End, SaturnV::EVENT_Rocket3End})
        r->addEventListener(type, [&](const GameEvent& e) { events.push_back(e.type()); });

    const int t0 = 12000;
    // Ignition and the first tick both happen at t0, so each dt below is the time since ignition
    // and not the level's time.
    w.level().setLevelTimeForTest(t0);
    r->fireRocket1();
    EXPECT_EQ(r->fireState, 1);
    EXPECT_TRUE(r->rocket1flame_mesh->visible());
    // From a standstill at 0.5 the stack rises 400 units in 100 ticks.
    const double y0 = r->rocket3_mesh->position().y;
    // Speed 1 is 100 units a second. Gaining 0.5 a second, the stack reaches speed 2 after 100
    // ticks of 40 ms, which is 4 s; the mean is 100 units a second, and 4 s of that make 400
    // units.
    for (int k = 0; k < 100; ++k) tickAt(w, *r, t0 + 40 * k);
    EXPECT_NEAR(r->rocket3_mesh->position().y - y0, 400.0, 1e-6);
    EXPECT_TRUE(events.empty());

    struct Row {
        void (SaturnV::*answer)();  // called before the row's tick, or none
        int dt;
        bool moves;
        const char* event;  // sent in this tick, or none
    };
    // The rows run in order on one rocket, each from the state the last one left. The first end
    // falls at 35000. The second comes 20000 later at 55000, though the answer was given only at
    // 41000. The third is 45000 after that, at 100000, and the flight after fireOver stops 100000
    // later without an event. The rows 40 ms before an end show that the stack moves right up to
    // it.
    const Row rows[] = {
        {nullptr, 34960, true, nullptr},
        {nullptr, 35000, false, SaturnV::EVENT_Rocket1End},
        {nullptr, 35040, false, SaturnV::EVENT_Rocket1End},  // again while unanswered
        {&SaturnV::fireRocket2, 41000, true, nullptr},       // a late answer
        {nullptr, 54960, true, nullptr},
        {nullptr, 55000, false, SaturnV::EVENT_Rocket2End},  // still 20 s after the first end
        {&SaturnV::fireRocket3, 55040, true, nullptr},
        {nullptr, 99960, true, nullptr},
        {nullptr, 100000, false, SaturnV::EVENT_Rocket3End},
        {&SaturnV::fireOver, 100040, true, nullptr},
        {nullptr, 199960, true, nullptr},
        {nullptr, 200000, false, nullptr},
        {nullptr, 260000, false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dt);
        if (row.answer) (r->*row.answer)();
        // Cleared after the answer, and the position is read after it too, so that events and
        // movement are those of this row's tick alone.
        events.clear();
        const glm::dvec3 before = r->rocket3_mesh->position();
        tickAt(w, *r, t0 + row.dt);
        EXPECT_EQ(r->rocket3_mesh->position() != before, row.moves);
        if (row.event) {
            EXPECT_THAT(events, ::testing::ElementsAre(row.event));
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
    EXPECT_EQ(r->fireState, 4);
    EXPECT_TRUE(acting(w, r)) << "it stays on the acting list";
}

// The fire calls come here after about 2 s, long before a stage end, which shows that they do not
// wait for the end event.
TEST(LaunchSiteTest, SeparatedPartsLeaveTheStackWhereTheyStandAndFlamesChange) {
    CatalogueWorld w;
    SaturnV* r = w.add<SaturnV>("SaturnV");
    w.level().setLevelTimeForTest(0);
    r->fireRocket1();
    for (int k = 0; k < 50; ++k) tickAt(w, *r, 40 * k);
    wk::Mesh* leaving[3] = {r->rocket1_mesh, r->separatecircle_mesh, r->escaperocket_mesh};
    glm::dvec3 at[3];
    // Taken before fireRocket2 because that call changes the parents. Scene positions can be
    // compared across the change, local ones cannot.
    for (int i = 0; i < 3; ++i) at[i] = leaving[i]->scenePosition();
    r->fireRocket2();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(leaving[i]->parent(), &w.level().scene());
        EXPECT_NEAR(glm::distance(leaving[i]->scenePosition(), at[i]), 0.0, 1e-6);
    }
    EXPECT_FALSE(r->rocket1flame_mesh->visible());
    EXPECT_TRUE(r->rocket2flame_mesh->visible());
    EXPECT_TRUE(r->escaperocketflame_mesh->visible());
    // The first stage falls from where it was; the tower flies off at 20 at once.
    tickAt(w, *r, 2000);
    EXPECT_LT(r->rocket1_mesh->scenePosition().y, at[0].y);
    // Speed 20 is 2000 units a second, so one tick of 40 ms covers 80 units; 79 leaves a little
    // room.
    EXPECT_GT(glm::distance(r->escaperocket_mesh->scenePosition(), at[2]), 79.0);

    const glm::dvec3 second = r->rocket2_mesh->scenePosition();
    r->fireRocket3();
    EXPECT_EQ(r->rocket2_mesh->parent(), &w.level().scene());
    EXPECT_NEAR(glm::distance(r->rocket2_mesh->scenePosition(), second), 0.0, 1e-6);
    EXPECT_TRUE(r->rocket3flame_mesh->visible());
    EXPECT_FALSE(r->rocket2flame_mesh->visible());
    EXPECT_DOUBLE_EQ(r->rocket3Mover()->plan().offsetVelocity, 0.1);

    r->fireOver();
    EXPECT_FALSE(r->rocket3flame_mesh->visible());
    // The new start speed applies at once; the spin goes on.
    EXPECT_DOUBLE_EQ(r->rocket3Mover()->plan().offsetVelocity, 0.01);
    EXPECT_DOUBLE_EQ(r->rocket3Mover()->plan().spinVelocity.x, 10.0);
    // No two boards share both speed and turn, so a mix-up of boards or of signs would fail here.
    const double speeds[4] = {1, 1, -1, -1};
    const double turns[4] = {45, -45, 45, -45};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(r->boardMover(i), nullptr);
        EXPECT_EQ(r->boardMover(i)->plan().offsetVelocity, speeds[i]);
        EXPECT_EQ(r->boardMover(i)->plan().offsetDirectionY, turns[i]);
    }
}

TEST(LaunchSiteTest, OnlyShownFlamesStepThroughTheirSheet) {
    CatalogueWorld w;
    SaturnV* r = w.add<SaturnV>("SaturnV");
    w.level().setLevelTimeForTest(0);
    r->fireRocket1();
    // The sheet has four cells, each 0.25 wide. The first tick already steps on, so tick k shows
    // ((k + 1) mod 4) * 0.25: 0.25 for k = 0, back to 0.0 for k = 3 and 0.25 again for k = 4.
    const double cells[5] = {0.25, 0.5, 0.75, 0.0, 0.25};
    for (int k = 0; k < 5; ++k) {
        tickAt(w, *r, 40 * k);
        EXPECT_DOUBLE_EQ(r->flameAnimator(0)->current().offsetU, cells[k]);
        // The setting shows the cell: uv * 0.25 + offset.
        const wk::UvTransform& uv = r->flameSetting()->uvTransform;
        EXPECT_DOUBLE_EQ(uv.scaleU, 0.25);
        // The setting scales about the middle of the texture, (u - 0.5) * 0.25 + 0.5 + offsetU, so
        // its offset is not the cell's own. For the cell at 0.25 offsetU is -0.125, and -0.125 +
        // 0.5 - 0.125 gives 0.25 back.
        EXPECT_DOUBLE_EQ(uv.offsetU + 0.5 - 0.5 * uv.scaleU, cells[k]);
    }
    for (int i = 1; i < 4; ++i) EXPECT_EQ(r->flameAnimator(i)->absoluteTime(), 0.0);
}

TEST(LaunchSiteTest, TheFacilityCarriesBothButtonsOnTheGantry) {
    CatalogueWorld w;
    addButtonElement(w);
    LaunchFacility* f = w.add<LaunchFacility>("LaunchFacility");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(f->gantryMesh(), nullptr);
    EXPECT_EQ(f->gantryMesh()->pickPrecision(), wk::PickPrecision::NearestTriangle);
    for (wk::Mesh* m : {f->gantrytowerMesh(), f->controlcenterMesh(), f->headquartersbuildingMesh()})
        EXPECT_EQ(m->pickPrecision(), wk::PickPrecision::None);
    EXPECT_EQ(f->fireSaturnVButton->uniqueName(), "LaunchFacilityFireSaturnVButton");
    EXPECT_EQ(f->armsAwayButton->uniqueName(), "LaunchFacilityArmsAwayButton");
    EXPECT_EQ(f->fireSaturnVButton->buttonMesh()->parent(), f->gantryMesh());
    // In the gantry's own space, because the button meshes are its children.
    EXPECT_EQ(f->fireSaturnVButton->buttonMesh()->position(), glm::dvec3(-32057, 356, -120));
    EXPECT_EQ(f->fireSaturnVButton->buttonMesh()->rotation(), glm::dvec3(0, 0, 65));
    EXPECT_EQ(f->armsAwayButton->buttonMesh()->position(), glm::dvec3(2000, 1860, 2000));
    EXPECT_EQ(f->armsAwayButton->buttonMesh()->rotation(), glm::dvec3(30, 0, 0));
    const auto& paths = wk::PathSurface::surfacesOf(*f->gantryMesh());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_FALSE(static_cast<wk::PathSurface*>(paths[0])->pass);
    EXPECT_TRUE(static_cast<wk::PathSurface*>(paths[1])->pass);
}

// The walks to the arms button and the lift's, stepped 5 units at a time (the fire console, far
// out of this small world's partition, is walked in the played host test): every step
// finds ground within a walker's climb (128) of the last, and the route ends where its button
// is within a standing hand's reach (at most 80 above the floor).
TEST(LaunchSiteTest, TheWalksToTheButtonsMeetAndEndInReach) {
    CatalogueWorld w;
    addButtonElement(w);
    LaunchFacility* f = w.add<LaunchFacility>("LaunchFacility");
    auto* lift = w.add<ElevatorLift>("ElevatorLift");
    ASSERT_EQ(w.message(), "");
    // The test puts the car at its lower stop itself, because the second walk ends in it. The up
    // button sits at x -185 and z 176 in the car, so at about (-185, 4466) in the level, some 30
    // units from the route's last point (-182, 4436).
    lift->liftMesh()->setPosition({0, ElevatorLift::BOTTOM_Y, 4290});
    GamePathManager* paths = w.level().gamePathManager();
    const struct {
        const char* what;
        std::vector<glm::dvec2> route;
        double startY;
        GameButton* button;
    } walks[] = {
        {"up to the arms deck", {{-1050, 2750}, {-1050, 1000}, {1100, 1100}, {1300, 1300}, {1300, 2000}, {2000, 1960}}, 100,
         f->armsAwayButton.get()},
        {"up to the lift", {{-770, 4290}, {-300, 4290}, {-182, 4436}}, 120, lift->upButton()},
    };
    for (const auto& walk : walks) {
        double y = walk.startY;
        for (std::size_t i = 1; i < walk.route.size(); ++i) {
            const glm::dvec2 a = walk.route[i - 1], b = walk.route[i];
            // The added 1 keeps a step under 5 units and gives even a leg of no length one step.
            // The first leg is 1750 long, so it is walked in 351 steps of about 4.99.
            const int steps = static_cast<int>(glm::distance(a, b) / 5.0) + 1;
            for (int k = 1; k <= steps; ++k) {
                const glm::dvec2 p = a + (b - a) * (static_cast<double>(k) / steps);
                // The second part of the 2D point is the level's z. The height found becomes the
                // base of the next search, so a route may climb more than 128 in all as long as no
                // single step does.
                const double next = paths->checkForTargetY(p.x, p.y, y, 128, 128);
                // NaN means that no ground was found in range. The walk has to stop here, as a NaN
                // height would spoil the searches after it.
                ASSERT_FALSE(std::isnan(next)) << walk.what << " stopped at " << p.x << "," << p.y << " from " << y;
                y = next;
            }
        }
        const double above = walk.button->buttonMesh()->scenePosition().y - y;
        EXPECT_GT(above, 40) << walk.what;
        EXPECT_LE(above, 80) << walk.what;
    }
}

TEST(LaunchSiteTest, TheArmsSwingIn200TicksAndCarryTheirWalkway) {
    CatalogueWorld w;
    TowerArms* arms = w.add<TowerArms>("TowerArms");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(arms->animator(), nullptr);
    // The arms are born swung away: state 1, with the animation at its end, 8000. State 0 goes
    // with time 0, where the walkway reaches the rocket side.
    EXPECT_EQ(arms->animator()->absoluteTime(), 8000.0);
    EXPECT_EQ(arms->armState(), 1);
    EXPECT_FALSE(acting(w, arms));
    ASSERT_NE(arms->walkway(), nullptr);
    EXPECT_EQ(arms->walkway()->jointIndex(), TowerArms::WALKWAY_JOINT);

    GamePathManager* paths = w.level().gamePathManager();
    auto heightAt = [&](double x, double z) { return paths->checkForTargetY(x, z, 10862, 100, 100); };
    // Away: the arm points off to the side of the tower; the rocket side has no walkway.
    EXPECT_NEAR(heightAt(-2000, 3990), 10862, 1e-3);
    EXPECT_TRUE(std::isnan(heightAt(0, 1000)));

    arms->startMove();
    EXPECT_TRUE(acting(w, arms));
    int ticks = 0;
    while (acting(w, arms) && ticks < 1000) {
        arms->actOnTimeTick();
        ++ticks;
        // Half way: 8000 - 100 * 40 = 4000. The ignored call must neither restart nor reverse the
        // swing, which the total of 201 ticks and the end at 0 confirm.
        if (ticks == 100) {
            arms->startMove();  // mid-swing: ignored
            EXPECT_EQ(arms->animator()->absoluteTime(), 4000.0);
        }
    }
    EXPECT_EQ(ticks, 201) << "200 steps, then the tick that finds the end";
    EXPECT_EQ(arms->animator()->absoluteTime(), 0.0);
    EXPECT_EQ(arms->armState(), 0);
    EXPECT_NEAR(heightAt(0, 1000), 10862, 1e-3);
    EXPECT_TRUE(std::isnan(heightAt(-2000, 3990)));
    // The walkway follows the placed arms too.
    arms->armsMesh()->setY(100);
    EXPECT_NEAR(paths->checkForTargetY(0, 1000, 10962, 100, 100), 10962, 1e-3);

    arms->startMove();
    for (int i = 0; i < 201; ++i) arms->actOnTimeTick();
    EXPECT_EQ(arms->animator()->absoluteTime(), 8000.0);
    EXPECT_EQ(arms->armState(), 1);
    EXPECT_FALSE(acting(w, arms));
}

TEST(LaunchSiteTest, TheLiftRidesBetweenItsStopsWithItsRiders) {
    CatalogueWorld w;
    addButtonElement(w);
    ElevatorLift* lift = w.add<ElevatorLift>("ElevatorLift");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(lift->liftMesh(), nullptr);
    lift->liftMesh()->setPosition({0, ElevatorLift::BOTTOM_Y, 4290});
    EXPECT_EQ(lift->upButton()->uniqueName(), "ElevatorLift_upBtn");
    EXPECT_EQ(lift->downButton()->buttonMesh()->parent(), lift->liftMesh());
    EXPECT_EQ(lift->upButton()->buttonMesh()->position(), glm::dvec3(-185, 160, 176));
    EXPECT_EQ(lift->downButton()->buttonMesh()->position(), glm::dvec3(-185, 140, 176));
    EXPECT_EQ(lift->downButton()->buttonMesh()->rotation(), glm::dvec3(-90, -45, 0));

    Rider on(w.level(), {0, ElevatorLift::BOTTOM_Y + 80, 4290});
    Rider off(w.level(), {2000, ElevatorLift::BOTTOM_Y + 80, 4290});
    const GameEvent release(GameButton::TRIGGER_END);
    // Sent straight to the button, so no picking is involved. The riders are attached during this
    // call, before the first tick.
    lift->upButton()->dispatchEvent(release);
    EXPECT_EQ(on.mesh.parent(), lift->liftMesh());
    EXPECT_EQ(off.mesh.parent(), &w.level().scene());
    EXPECT_NEAR(on.mesh.scenePosition().y, ElevatorLift::BOTTOM_Y + 80, 1e-9);
    EXPECT_TRUE(acting(w, lift));

    int ticks = 0;
    while (acting(w, lift) && ticks < 2000) {
        lift->actOnTimeTick();
        ++ticks;
        if (ticks == 100) {
            EXPECT_NEAR(lift->mover()->plan().offsetVelocity, 4.0, 1e-9);
        }
    }
    // Up 10240 units: 800 speeding up, cruising at 400 a second, 800 braking.
    EXPECT_NEAR(ticks * 0.04, 29.6, 1.0);
    EXPECT_EQ(lift->liftMesh()->position().y, ElevatorLift::TOP_Y);
    EXPECT_EQ(on.mesh.parent(), &w.level().scene()) << "let out at the stop";
    EXPECT_NEAR(on.mesh.scenePosition().y, ElevatorLift::TOP_Y + 80, 1e-6);
    // Letting the riders out must leave the lift's own children in place, or the buttons would
    // stay behind on the next ride.
    EXPECT_EQ(lift->upButton()->buttonMesh()->parent(), lift->liftMesh());

    // A press at the top: a fraction up for one tick, then back to the stop.
    lift->upButton()->dispatchEvent(release);
    lift->actOnTimeTick();
    EXPECT_GT(lift->liftMesh()->position().y, ElevatorLift::TOP_Y);
    // One tick from rest covers 0.5 * 100 * 0.04 * 0.04 = 0.08 units, well under 1.
    EXPECT_LT(lift->liftMesh()->position().y, ElevatorLift::TOP_Y + 1);
    lift->actOnTimeTick();
    EXPECT_EQ(lift->liftMesh()->position().y, ElevatorLift::TOP_Y);
    EXPECT_FALSE(acting(w, lift));

    // Down, and turned back up during the ride at the speed it had.
    on.moveTo(w.level(), {0, ElevatorLift::TOP_Y + 80, 4290});
    lift->downButton()->dispatchEvent(release);
    // 150 ticks are 6 s: 800 units speeding up and 2 s at 400 a second, so about 1600 down and
    // still far from the lower stop.
    for (int i = 0; i < 150; ++i) lift->actOnTimeTick();
    EXPECT_LT(lift->liftMesh()->position().y, ElevatorLift::TOP_Y - 1000);
    // Stepping out of the zone mid-ride does not let a rider out.
    EXPECT_EQ(on.mesh.parent(), lift->liftMesh());
    on.mesh.setPosition({3000, 0, 0});
    lift->actOnTimeTick();
    EXPECT_EQ(on.mesh.parent(), lift->liftMesh());
    const double speed = lift->mover()->plan().offsetVelocity;
    const double y = lift->liftMesh()->position().y;
    lift->upButton()->dispatchEvent(release);
    // The press turns the ride without braking first: the speed stays as it was and the next tick
    // already goes up.
    EXPECT_EQ(lift->mover()->plan().offsetVelocity, speed);
    lift->actOnTimeTick();
    EXPECT_GT(lift->liftMesh()->position().y, y);
    while (acting(w, lift) && ticks < 5000) {
        lift->actOnTimeTick();
        ++ticks;
    }
    EXPECT_EQ(lift->liftMesh()->position().y, ElevatorLift::TOP_Y);
    // Let out although it was moved 3000 to the side of the car: what counts at a stop is being
    // attached, not being in the zone.
    EXPECT_EQ(on.mesh.parent(), &w.level().scene());
}

TEST(LaunchSiteTest, TheModuleBlocksAndTurnsHalfATurnInAMinute) {
    CatalogueWorld w;
    LunarModule* m = w.add<LunarModule>("LunarModule");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(m->lunarmoduleMesh(), nullptr);
    EXPECT_EQ(m->lunarmoduleMesh()->partCount(), 2u);
    ASSERT_NE(m->blockCollision(), nullptr);
    EXPECT_EQ(m->blockCollision()->channel, GameCollisionManager::COLLISION_CHANNEL_BLOCK);
    EXPECT_EQ(m->blockCollision()->radius, 250.0);
    EXPECT_FALSE(acting(w, m));

    m->fireRotate();
    EXPECT_TRUE(acting(w, m));
    for (int i = 0; i < 1500; ++i) m->actOnTimeTick();
    EXPECT_EQ(m->mover()->plan().executed, LunarModule::ROTATE_MS);
    // Half a turn about x: its up axis points down.
    const glm::dvec3 up = glm::dmat3(m->lunarmoduleMesh()->localTransform()) * glm::dvec3(0, 1, 0);
    EXPECT_NEAR(up.y, -1.0, 1e-6);
    const glm::dvec3 at = m->lunarmoduleMesh()->position();
    m->actOnTimeTick();
    EXPECT_FALSE(acting(w, m));
    EXPECT_EQ(m->lunarmoduleMesh()->position(), at);

    // Again from where it stands.
    m->fireRotate();
    // A second call starts the plan again from 0 ms, at the place where the first run ended. The
    // module then moves as well as turns, which is why its position tells that it is under way.
    EXPECT_EQ(m->mover()->plan().executed, 0.0);
    m->actOnTimeTick();
    EXPECT_NE(m->lunarmoduleMesh()->position(), at);
}

TEST(LaunchSiteTest, AMissingModelLeavesTheRocketOutWithAMessage) {
    CatalogueWorld w;
    // Registered directly instead of through w.add, and born without its geometry, so that its
    // birth leaves the meshes null. The raw pointer is taken first because the manager takes over
    // the ownership.
    auto rocket = std::make_unique<SaturnV>("SaturnV", &w.level());
    SaturnV* raw = rocket.get();
    w.level().gameObjectManager()->registerThenBirth(std::move(rocket));
    EXPECT_EQ(raw->rocket3_mesh, nullptr);
    EXPECT_THAT(w.message(), ::testing::StartsWith("SaturnV is missing"));
    EXPECT_THAT(w.message(), ::testing::HasSubstr("rocket1_geom"));
    raw->fireRocket1();
    raw->actOnTimeTick();  // nothing to move, nothing breaks
}
