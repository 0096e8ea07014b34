/*
 * Adds catalogue props to a test world and checks what they build and how they move. An empty
 * world message after adding a prop means that nothing was reported missing. Clips are driven
 * either straight through the animator's deltaUpdate or through the prop's actOnTimeTick, while
 * stage steps tick a prop just as long as it is registered as acting. The angle helpers reduce a
 * joint's pose to a turn about x, so that clock hands can be compared with plain arithmetic.
 */
#include "tests/gameobject/CatalogueWorld.h"

#include "animators/GameSkeletonAnimator.h"
#include "platform/anim/AnimationNode.h"
#include "platform/anim/AnimationState.h"
#include "collision/GameCollisionManager.h"
#include "gameobject/Attendancemachine.h"
#include "gameobject/Clock.h"
#include "gameobject/Desklamp.h"
#include "gameobject/Fish.h"
#include "gameobject/Notebook.h"
#include "gameobject/Observatory.h"
#include "gameobject/StoneBook.h"
#include "platform/path/PathSurface.h"
#include "platform/collision/CollisionShape.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace catalogue;

namespace {

constexpr double kPi = std::numbers::pi;

// The turn about x of a joint's pose, in [0, 2π).
double turnOf(const GameSkeletonAnimator& a, int joint) {
    const glm::dquat q = a.outputPose().jointPoses.at(static_cast<std::size_t>(joint)).orientation;
    // A turn by an angle about x has w = cos(angle / 2) and x = sin(angle / 2), so atan2 gives
    // half of it. At 90° both are about 0.707, atan2 gives 45° and doubling restores 90°. This
    // holds for pure turns about x.
    double angle = 2.0 * std::atan2(q.x, q.w);
    // Moves negative turns up by a full circle, so -5° reads as 355°. Rounding noise just below
    // zero is left alone, or a hand at rest would read as nearly 2π.
    if (angle < -1e-9) angle += 2.0 * kPi;
    return angle;
}

double degrees(double d) { return d * kPi / 180.0; }

// An angle compared on the circle, so 2π matches 0.
::testing::AssertionResult sameTurn(double actual, double expected) {
    // The remainder brings the difference into [-π, π]: 355° against -5° differs by 360°, which
    // leaves 0.
    const double d = std::remainder(actual - expected, 2.0 * kPi);
    if (std::abs(d) < 1e-6) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

}  // namespace

TEST(AnimatedPropTest, TheClockHandsFollowTheirClips) {
    CatalogueWorld w;
    Clock* clock = w.add<Clock>("Clock");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(clock->clockMesh(), nullptr);
    ASSERT_NE(clock->animator(), nullptr);
    // The clock does not tick by itself; whoever uses it has to advance the animator, as this test
    // does.
    EXPECT_FALSE(w.level().gameObjectManager()->isActing(clock));
    GameSkeletonAnimator& a = *clock->animator();
    EXPECT_EQ(a.activeNode()->name(), "anim_clock_run");
    EXPECT_EQ(clock->clockMesh()->skeleton(), a.skeleton());

    struct Row {
        double advance;  // ms added to what went before
        double pendulum, hour, minute, second;
    };
    // 1000 ms of clip time stand for one game minute. At 250 ms, a quarter of a minute, the minute
    // hand has turned 0.25 * 6 = 1.5°, the hour hand 0.25 * 0.5 = 0.125° and the second hand 90°.
    // At 480000 ms, 8 hours, the hour hand is at 8 * 30 = 240° and the others are back at 0.
    // Advances add up, so the last row takes off the 250 already spent.
    const Row rows[] = {
        {0, degrees(-5), 0, 0, 0},
        {250, 0, degrees(0.125), degrees(1.5), kPi / 2},
        {480000 - 250, degrees(-5), degrees(240), 0, 0},
    };
    for (const Row& r : rows) {
        a.deltaUpdate(r.advance);
        SCOPED_TRACE(a.absoluteTime());
        EXPECT_TRUE(sameTurn(turnOf(a, 2), r.pendulum));
        EXPECT_TRUE(sameTurn(turnOf(a, 3), r.hour));
        EXPECT_TRUE(sameTurn(turnOf(a, 4), r.minute));
        EXPECT_TRUE(sameTurn(turnOf(a, 5), r.second));
        // The hands hang at the dial's height.
        EXPECT_DOUBLE_EQ(a.outputPose().jointPoses[4].translation.y, 153.0);
    }

    // Over one minute-hand cycle the hand rises steadily through π to 2π.
    double last = -1.0;
    // Stops at 59 because step 60 completes the circle: the angle would fall back to 0 and break
    // the check that it rises.
    for (int step = 1; step <= 59; ++step) {
        a.deltaUpdate(1000);
        const double now = turnOf(a, 4);
        EXPECT_GT(now, last);
        EXPECT_NEAR(now, 2.0 * kPi * step / 60.0, 1e-6);
        last = now;
    }
}

TEST(AnimatedPropTest, TheClockShowsTheCompanyTimeEveryTick) {
    // The company level's rhythm: 480000 ms at set-up, then 160 ms a tick; 4 game minutes a second
    // of level time from minute 480.
    CatalogueWorld w;
    Clock* clock = w.add<Clock>("Clock");
    GameSkeletonAnimator& a = *clock->animator();
    a.deltaUpdate(480000);
    for (int tick = 0; tick <= 125; ++tick) {
        if (tick > 0) a.deltaUpdate(160);
        // A tick is 0.04 s of level time, or 0.16 game minutes, which matches the 160 ms given to
        // the clip. After 125 ticks it is minute 500: the minute hand is at 120° and the hour hand
        // at 250°.
        const double gameMinutes = 480.0 + tick * 0.04 * 4.0;
        SCOPED_TRACE(tick);
        EXPECT_TRUE(sameTurn(turnOf(a, 4), 2.0 * kPi * std::fmod(gameMinutes, 60.0) / 60.0));
        EXPECT_TRUE(sameTurn(turnOf(a, 3), 2.0 * kPi * std::fmod(gameMinutes, 720.0) / 720.0));
    }
}

TEST(AnimatedPropTest, TheAttendanceMachineTurnsItsHandsAndCarriesATouchSphere) {
    CatalogueWorld w;
    Attendancemachine* m = w.add<Attendancemachine>("Attendancemachine");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(m->animator(), nullptr);
    GameSkeletonAnimator& a = *m->animator();
    EXPECT_EQ(a.activeNode()->name(), "anim_attendancemachine_run");
    // The hour, minute and second hands are joints 2, 3 and 4 here, one lower than on the clock,
    // where joint 2 is the pendulum.
    for (int j = 2; j <= 4; ++j) EXPECT_TRUE(sameTurn(turnOf(a, j), 0));
    a.deltaUpdate(250);
    EXPECT_TRUE(sameTurn(turnOf(a, 4), kPi / 2));
    a.deltaUpdate(480000 - 250);
    EXPECT_TRUE(sameTurn(turnOf(a, 2), degrees(240)));
    EXPECT_TRUE(sameTurn(turnOf(a, 3), 0));
    EXPECT_DOUBLE_EQ(a.outputPose().jointPoses[2].translation.y, 18.0);

    wk::CollisionSphere* s = m->attendancemachineCollision();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->channel, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
    EXPECT_EQ(s->radius, 4.0);
    const auto& spheres = wk::CollisionSphere::spheresOf(*m->attendancemachineMesh());
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0], static_cast<wk::EntityAttachment*>(s));
    // The sphere follows the machine's placement and turn.
    m->attendancemachineMesh()->setRotationY(-90);
    m->attendancemachineMesh()->setPosition({875, 130, -1008});
    // The sphere sits 5 above the mesh's origin, so its height is 130 + 5 = 135. It lies on the y
    // axis, which is why the quarter turn does not shift x or z.
    const glm::dvec3 c = s->sceneCentre();
    EXPECT_NEAR(c.x, 875, 1e-9);
    EXPECT_NEAR(c.y, 135, 1e-9);
    EXPECT_NEAR(c.z, -1008, 1e-9);
}

TEST(AnimatedPropTest, AMissingModelLeavesTheClockOutWithAMessage) {
    CatalogueWorld w;
    auto clock = std::make_unique<Clock>("Clock", &w.level());
    // Taken before the move below, which hands ownership to the manager and leaves clock empty.
    Clock* raw = clock.get();
    w.level().gameObjectManager()->registerThenBirth(std::move(clock));
    // A missing model does not throw: the object stays registered with a null mesh and animator,
    // so code that uses them has to check first.
    EXPECT_EQ(raw->clockMesh(), nullptr);
    EXPECT_EQ(raw->animator(), nullptr);
    EXPECT_THAT(w.message(), ::testing::HasSubstr("clock_geom"));
    EXPECT_THAT(w.message(), ::testing::StartsWith("Clock is missing"));
}

TEST(AnimatedPropTest, TheDeskLampStartsUnlitAndLightsBySetting) {
    CatalogueWorld w;
    Desklamp* lamp = w.add<Desklamp>("Desklamp");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(lamp->desklampMesh(), nullptr);
    EXPECT_EQ(lamp->desklampMesh()->materialSetting(), lamp->ms_desklamp_off);
    EXPECT_EQ(lamp->ms_desklamp_on->texture, w.store().getAsset("t_desklamp_on")->texture());
    EXPECT_EQ(lamp->ms_desklamp_off->texture, w.store().getAsset("t_desklamp_off")->texture());
    EXPECT_FALSE(w.level().gameObjectManager()->isActing(lamp));
    // Lighting the lamp is just a change of the mesh's material setting, so it works although the
    // lamp does not act.
    lamp->desklampMesh()->setMaterialSetting(lamp->ms_desklamp_on);
    EXPECT_EQ(lamp->desklampMesh()->materialSetting(), lamp->ms_desklamp_on);
    ASSERT_NE(lamp->desklampCollision(), nullptr);
    EXPECT_EQ(lamp->desklampCollision()->radius, 4.0);
    EXPECT_EQ(lamp->desklampCollision()->channel, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
}

TEST(AnimatedPropTest, TheFishSwimsAtAnEighthWhileActingAndKeepsItsPoseWhenCaught) {
    CatalogueWorld w;
    Fish* fish = w.add<Fish>("Fish");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(fish->animator(), nullptr);
    EXPECT_TRUE(w.level().gameObjectManager()->isActing(fish));
    EXPECT_EQ(fish->animator()->activeState()->speed(), 0.125);
    ASSERT_NE(fish->fishCollision, nullptr);
    EXPECT_EQ(fish->fishCollision->radius, 3.0);
    EXPECT_EQ(wk::CollisionCapsule::capsulesOf(*fish->fishMesh()).size(), 1u);

    fish->actOnTimeTick();
    // absoluteTime counts the full 40 ms of the tick. The speed applies to the clip, which moves
    // on by 40 * 0.125 = 5 ms.
    EXPECT_EQ(fish->animator()->absoluteTime(), 40.0);
    w.level().gameObjectManager()->unRegisterActing(fish);
    // A copy, not a reference; otherwise the last check would compare the live pose with itself.
    const auto pose = fish->animator()->outputPose().jointPoses;
    // These are stage steps, not direct calls, because they would tick the fish if it were still
    // registered as acting.
    for (int i = 0; i < 10; ++i) w.stage.step();
    EXPECT_EQ(fish->animator()->absoluteTime(), 40.0);
    EXPECT_EQ(fish->animator()->outputPose().jointPoses[1].orientation, pose[1].orientation);
}

TEST(AnimatedPropTest, TheNotebookScreenChangesFirstAtRender125ThenCycles) {
    CatalogueWorld w;
    Notebook* nb = w.add<Notebook>("Notebook");
    EXPECT_EQ(w.message(), "");
    wk::Mesh* screen = nb->screenMesh();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->parent(), static_cast<wk::SceneNode*>(nb->notebookMesh()));
    EXPECT_FALSE(screen->visible());
    EXPECT_TRUE(w.level().gameObjectManager()->isActing(nb));

    const auto& words = nb->wordSettings();
    // The three words are followed by a blank phase, given as a null setting with the screen
    // hidden, and then the first word returns.
    const std::vector<wk::MaterialSetting*> cycle = {words[0], words[1], words[2], nullptr, words[0]};
    std::size_t changes = 0;
    wk::MaterialSetting* shown = screen->materialSetting();
    while (changes < cycle.size()) {
        // Read before the step, so a change is matched with the count it was made under: 125, 250,
        // 375, 500 and 625.
        const int render = w.level().renderCount();
        w.stage.step();
        if (screen->materialSetting() == shown) continue;
        shown = screen->materialSetting();
        SCOPED_TRACE(render);
        EXPECT_EQ(render, 125 * static_cast<int>(changes + 1));
        EXPECT_EQ(shown, cycle[changes]);
        EXPECT_EQ(screen->visible(), shown != nullptr);
        ++changes;
    }
}

TEST(AnimatedPropTest, TheObservatoryOpensOnceOverEightyTimesItsClip) {
    CatalogueWorld w;
    Observatory* o = w.add<Observatory>("Observatory");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(o->animator(), nullptr);
    EXPECT_FALSE(w.level().gameObjectManager()->isActing(o));
    EXPECT_FALSE(o->bOpened);
    const auto& spheres = wk::CollisionSphere::spheresOf(*o->observatoryMesh());
    ASSERT_EQ(spheres.size(), 2u);
    // The indices rely on the order of the spheres: the one of radius 550 comes first, the power
    // sphere second.
    EXPECT_EQ(static_cast<wk::CollisionSphere*>(spheres[0])->radius, 550.0);
    EXPECT_EQ(spheres[1], static_cast<wk::EntityAttachment*>(o->observatoryPowerCollision()));
    EXPECT_EQ(static_cast<wk::CollisionSphere*>(spheres[1])->radius, 400.0);

    o->open();
    o->open();
    const auto& acting = w.level().gameObjectManager()->getActingGameObject_v();
    // The second open() must not register it again, or the door would be ticked twice a frame.
    EXPECT_EQ(std::count(acting.begin(), acting.end(), o), 1);
    // A speed of 0.0125 is 1/80, so the opening lasts 80 times the clip's length.
    const double total = o->animator()->activeState()->totalDuration() / 0.0125;
    ASSERT_GT(total, 0.0);
    int ticks = 0;
    // The observatory leaves the acting list by itself when it has opened. The tick limit ends the
    // loop if it does not.
    while (w.level().gameObjectManager()->isActing(o) && ticks < 100000) {
        o->actOnTimeTick();
        ++ticks;
    }
    // Ticks add 40 ms, and one more is needed to end the opening. A clip of 1000 ms would last
    // 80000 ms and take 80000 / 40 + 1 = 2001 ticks. The time checked below stops exactly at the
    // total, with no overshoot.
    EXPECT_EQ(ticks, static_cast<int>(total) / 40 + 1);
    EXPECT_TRUE(o->bOpened);
    EXPECT_EQ(o->animator()->absoluteTime(), total);
    // The door ended on the clip's last pose: turned 120° about y.
    glm::dquat door;
    ASSERT_TRUE(o->animator()->getJointParentOrientation(1, door));
    // The turn is 2 * acos(|w|), and 120° corresponds to w = 0.5. The absolute value is there
    // because q and -q are the same rotation, and min keeps rounding from pushing acos out of its
    // range.
    EXPECT_NEAR(2.0 * std::acos(std::min(1.0, std::abs(door.w))), degrees(120), 1e-4);
}

TEST(AnimatedPropTest, TheStoneBookRises250UnitsOnceShown) {
    CatalogueWorld w;
    StoneBook* book = w.add<StoneBook>("StoneBook");
    EXPECT_EQ(w.message(), "");
    wk::Mesh* m = book->stonebookMesh();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->partCount(), 2u);
    EXPECT_EQ(textureOf(*m, 0), w.store().getAsset("t_rock4")->texture());
    EXPECT_EQ(textureOf(*m, 1), w.store().getAsset("t_rock5")->texture());
    EXPECT_EQ(wk::PathSurface::surfacesOf(*m).size(), 1u);
    GameObjectManager& objects = *w.level().gameObjectManager();
    EXPECT_FALSE(objects.isActing(book));

    m->setPosition({0, -300, 0});
    m->setVisible(false);
    // Makes the hidden book visible and registers it as acting; the ticks below do the lifting.
    book->showBook();
    EXPECT_TRUE(m->visible());
    int ticks = 0;
    while (objects.isActing(book) && ticks < 1000) {
        book->actOnTimeTick();
        ++ticks;
    }
    // 250 ticks raise it 250 units, from -300 to -50, an average of one unit a tick. The last tick
    // takes it off the acting list.
    EXPECT_EQ(ticks, 251);
    EXPECT_TRUE(book->bShowing);
    EXPECT_NEAR(m->position().y, -50.0, 1e-6);
    EXPECT_NEAR(m->position().x, 0.0, 1e-6);

    // Shown again: it joins, leaves at its first tick, and stays where it is.
    book->showBook();
    book->showBook();
    EXPECT_TRUE(objects.isActing(book));
    // The rise is already complete, so this tick just ends the acting. A rise that started over
    // would carry the book from -50 towards 200.
    book->actOnTimeTick();
    EXPECT_FALSE(objects.isActing(book));
    EXPECT_NEAR(m->position().y, -50.0, 1e-6);
}
