/*
 * Checks the company level's day cycle, its path to a win, its placed scene and its spoken lines.
 * The goal tests build an Office, which puts the goal objects on a bare test level, sets the level
 * time by hand and then calls the action's tick. They bring a hand and a touch shape together or
 * hand over the cup, and read the effect from the object manager, the materials, the lights and
 * levelOverTime. Some effects show one tick after their cause, so the order of the ticks matters.
 * The scene test enters the real level instead and lets it run.
 */
#include "tests/level/LevelGoalWorld.h"

#include "animators/GameSkeletonAnimator.h"
#include "gameobject/Attendancemachine.h"
#include "gameobject/Clock.h"
#include "gameobject/Desklamp.h"
#include "gameobject/Lab.h"
#include "gameobject/Moon_S.h"
#include "gameobject/Notebook.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Sun_S.h"
#include "level/company/LevelActionCompany.h"
#include "level/company/LevelCompany.h"
#include "level/common/LevelScene.h"
#include "level/company/LevelSentenceCompany_en.h"
#include "obj/environment/GameSceneLight.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Light.h"
#include "platform/scene/Mover.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using leveltest::LevelGoalWorld;

namespace {

// Absorbs rounding in computed light values; where a value has to stay exactly as it was, the
// tests use EXPECT_EQ instead.
constexpr double kTolerance = 1e-9;

// The level time of the tick with that day index (0 the first day) and minute, rounded up to
// a whole tick.
int firstTickOf(int minute) { return (minute - 480) * 250; }

// The company's goal objects on a test level, driven by the company's own action.
struct Office {
    // Declared first and so destroyed last: the raw pointers below refer to objects on this
    // world's level, and the action is built on that level too.
    LevelGoalWorld w;
    GameSceneLight* light = nullptr;
    Sun_S* sun = nullptr;
    Moon_S* moon = nullptr;
    Attendancemachine* machine = nullptr;
    Clock* clock = nullptr;
    Desklamp* lamp = nullptr;
    PrizeCup* cup = nullptr;
    // As the last member it is destroyed first, while the level it was given still exists.
    std::unique_ptr<LevelActionCompany> action;

    Office() {
        w.prepareTestLevel();
        GameObjectManager* objects = w.level().gameObjectManager();
        // The cast relies on registerThenBirth handing back the very object that was passed in;
        // the manager takes over its ownership.
        light = static_cast<GameSceneLight*>(
            objects->registerThenBirth(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, &w.level())));
        sun = w.add<Sun_S>("Sun_S");
        moon = w.add<Moon_S>("Moon_S");
        machine = w.add<Attendancemachine>("Attendancemachine");
        clock = w.add<Clock>("Clock");
        lamp = w.add<Desklamp>("Desklamp");
        cup = w.add<PrizeCup>("Cup");
        // Hidden from the start, so a visible cup later in a test is the work of the reveal.
        cup->prizecupMesh()->setVisible(false);
        // Sun and moon stand opposite each other through the origin, each about 40000 away (20000²
        // + 34641² is about 40000²). This keeps the two look targets of light1 well apart.
        sun->sunSprite3D()->setPosition({0, 20000, 34641});
        moon->moonSprite3D()->setPosition({0, -20000, -34641});
        // With all three lights at zero, a later value other than zero comes from the action. The
        // first tick's diffuse of light1 is checked against this zero.
        for (wk::DirectionalLight* l : {light->light0(), light->light1(), light->light2()}) l->ambient = l->diffuse = 0;
        // Nothing touches anything until a test brings it together.
        machine->attendancemachineMesh()->setPosition({5000, 0, 5000});
        lamp->desklampMesh()->setPosition({-5000, 0, 5000});
        // Created after the objects it works on have been registered under their names.
        action = std::make_unique<LevelActionCompany>(&w.level());
    }

    // Jumps straight to a level time and runs the action once. The ticks in between are not made
    // up for, so whatever moves per tick counts calls and not elapsed level time.
    void tickAt(int levelTime) {
        w.level().setLevelTimeForTest(levelTime);
        action->onTimeTick();
    }
    GameObject* find(const char* name) { return w.level().gameObjectManager()->findByName(name); }
    // The lamp has no separate flag here: it counts as lit when its mesh uses the ms_desklamp_on
    // setting.
    bool lampOn() const { return lamp->desklampMesh()->materialSetting() == lamp->ms_desklamp_on; }

    // A generated human standing alone at x along the wall.
    humantest::TestJack& human(const char* name, double x) {
        // Callers pass x values at least 1000 apart, so that a machine or lamp put at one human's
        // hand does not also reach the next.
        humantest::TestJack& h = w.human(name);
        h.bodyMesh()->setPosition({x, 0, -3000});
        return h;
    }
    // Puts the machine's touch sphere on the human's right hand.
    void machineAtHand(HumanPlayer& h) {
        // The mesh goes 5 below the centre of the hand, and the assertion proves that the
        // collision shape then really touches it. A test that fails later has therefore not failed
        // for lack of contact. ASSERT_TRUE needs a function returning void, as this one is.
        machine->attendancemachineMesh()->setPosition(h.rHandCollisionElement()->sceneCentre() - glm::dvec3(0, 5, 0));
        ASSERT_TRUE(machine->attendancemachineCollision()->touchesSphere(*h.rHandCollisionElement()));
    }
    void lampAtHand(HumanPlayer& h) {
        // Same idea as for the machine, but with the left hand and an offset of 1: the lamp reacts
        // to the left hand, the machine to the right.
        lamp->desklampMesh()->setPosition(h.lHandCollisionElement()->sceneCentre() - glm::dvec3(0, 1, 0));
        ASSERT_TRUE(lamp->desklampCollision()->touchesSphere(*h.lHandCollisionElement()));
    }
};

::testing::AssertionResult facing(const wk::DirectionalLight& light, const glm::dvec3& target) {
    // Normalising drops the distance, so just the direction from the light's scene position to the
    // target is compared. The target must not lie at the light itself, where that direction is
    // undefined.
    const glm::dvec3 want = glm::normalize(target - light.scenePosition());
    if (glm::length(light.direction() - want) < 1e-6) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the light does not face the target";
}

}  // namespace

TEST(LevelCompanyTime, MinuteNightAndDayLightFollowTheLevelTime) {
    struct Row {
        int levelTime;
        int minute;
        bool night;
    } rows[] = {
        {0, 480, false},       {40, 480, false},      {249, 480, false},     {250, 481, false},
        {60000, 720, false},   {150000, 1080, false}, {150240, 1080, false}, {150280, 1081, true},
        {240000, 1440 % 1440, true}, {329960, 359, true}, {330000, 360, false}, {360000, 480, false},
        {510280, 1081, true},
    };
    // A minute lasts 250 units of level time, counted from minute 480 and rounded down: 249 is
    // still 480, 250 is 481. 240000 gives 480 + 960 = 1440, which wraps to 0, and 360000 is a full
    // day, back at 480. Night excludes both its borders: 1080 and 360 are day, 1081 and 359 are
    // night.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.levelTime);
        EXPECT_EQ(LevelActionCompany::minuteOfDay(r.levelTime), r.minute);
        EXPECT_EQ(LevelActionCompany::isNight(r.minute), r.night);
    }
    // The expected values lie on a straight rise from 0.35 at minute 360 to 1.15 at 720, with 0.35
    // reached again at 1080. Minute 480 is 120 of the 360 minutes up, hence 0.35 + 0.8 × 120 /
    // 360.
    EXPECT_NEAR(LevelActionCompany::dayAmbient(480), 0.35 + 0.8 / 3, kTolerance);
    EXPECT_NEAR(LevelActionCompany::dayAmbient(720), 1.15, kTolerance);
    EXPECT_NEAR(LevelActionCompany::dayAmbient(360), 0.35, kTolerance);
    EXPECT_NEAR(LevelActionCompany::dayAmbient(1080), 0.35, kTolerance);
}

TEST(LevelCompanyGoal, EachTickSetsSpritesLightsAndTheirLookTarget) {
    Office o;
    ASSERT_EQ(o.w.failures, "");
    // One tick before each row's, so light1's diffuse shows the ambient of the tick before.
    struct Row {
        const char* what;
        int levelTime;
        bool night;
        double ambient0;
        // The ambient after the tick before this row's; -1 marks the row that has no earlier tick.
        double previousAmbient0;
    } rows[] = {
        {"the first tick, 08:00", 40, false, 0.35 + 0.8 * 120 / 360, -1},
        {"noon", firstTickOf(720), false, 1.15, 0.35 + 0.8 * 359 / 360},
        {"18:00", firstTickOf(1080), false, 0.35, 0.35 + 0.8 / 360},
        {"the last tick at 18:00", 150240, false, 0.35, 0.35},
        {"the first night tick, lamp off", 150280, true, 0.2, 0.35},
        {"the last night tick", 329960, true, 0.2, 0.2},
        {"06:00", 330000, false, 0.35, 0.2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows jump through the day, so the tick 40 earlier sets up a known previous state.
        // For noon it falls on 59960, which is minute 719, so light1's diffuse should be 0.35 +
        // 0.8 × 359 / 360 while the ambient is already 1.15.
        if (r.previousAmbient0 >= 0) o.tickAt(r.levelTime - 40);
        o.tickAt(r.levelTime);
        EXPECT_EQ(o.sun->sunSprite3D()->visible(), !r.night);
        EXPECT_EQ(o.moon->moonSprite3D()->visible(), r.night);
        EXPECT_NEAR(o.light->light0()->ambient, r.ambient0, kTolerance);
        EXPECT_NEAR(o.light->light1()->ambient, r.ambient0, kTolerance);
        // Without an earlier tick the diffuse is still the zero that Office set.
        EXPECT_NEAR(o.light->light1()->diffuse, r.previousAmbient0 < 0 ? 0.0 : r.previousAmbient0, kTolerance);
        // By day light1 looks at the moon, by night at the sun.
        EXPECT_TRUE(facing(*o.light->light1(), (r.night ? o.sun->sunSprite3D() : o.moon->moonSprite3D())->scenePosition()));
        EXPECT_EQ(o.light->light2()->ambient, 0.0);
        EXPECT_EQ(o.light->light2()->diffuse, 0.0);
    }
}

TEST(LevelCompanyGoal, ColleaguesClockOutOnlyAtNight) {
    Office o;
    HumanPlayer& smith = o.human("Smith", 0);
    o.human("Mary", 1000);
    o.human("Julia", 2000);
    // Smith's hand stays on the machine through both ticks, so the hour is the one thing that
    // changes between them. Mary and Julia stand 1000 and 2000 away, out of its reach.
    o.machineAtHand(smith);

    o.tickAt(150240);  // the last tick of the day
    EXPECT_NE(o.find("Smith"), nullptr);
    o.tickAt(150280);  // the first of the night
    // Clocking out takes the human off the object manager, so the test asks for the name instead
    // of using `smith` again.
    EXPECT_EQ(o.find("Smith"), nullptr);
    EXPECT_NE(o.find("Mary"), nullptr);
    EXPECT_NE(o.find("Julia"), nullptr);
    // The lamp is off, so nothing is revealed however many have gone.
    EXPECT_FALSE(o.cup->prizecupMesh()->visible());
}

TEST(LevelCompanyGoal, TheLampLightsOnlyAtNightAndStaysOn) {
    Office o;
    HumanPlayer& andy3 = o.human("Andy3", 0);
    o.lampAtHand(andy3);

    // Minute 1080 is still day, so the touch alone must not light the lamp.
    o.tickAt(150240);
    EXPECT_FALSE(o.lampOn());
    EXPECT_NEAR(o.light->light0()->ambient, 0.35, kTolerance);
    o.tickAt(150280);
    EXPECT_TRUE(o.lampOn());
    EXPECT_NEAR(o.light->light0()->ambient, 0.2, kTolerance);  // switched on in this tick
    // With the lamp moved off the hand, the next tick shows that it stays lit without a touch.
    // That tick is also the first to start with a lit lamp, which lifts the night ambient from 0.2
    // to 0.35.
    o.lamp->desklampMesh()->setPosition({-5000, 0, 5000});
    o.tickAt(150320);
    EXPECT_TRUE(o.lampOn());
    EXPECT_NEAR(o.light->light0()->ambient, 0.35, kTolerance);
    // By day the lamp makes no difference to the light.
    o.tickAt(firstTickOf(720) + 360000);
    EXPECT_TRUE(o.lampOn());
    EXPECT_NEAR(o.light->light0()->ambient, 1.15, kTolerance);
}

TEST(LevelCompanyGoal, TheRevealFollowsTheLastClockOutOnTheNextNightTick) {
    struct Case {
        const char* what;
        int clockOutAt;
        int nextTick;
        bool revealedNext;
        // A second night to look at when the tick after the clock-out is already day. 329960 is
        // minute 359 and 330000 is minute 360, so the reveal has to wait until 510280, minute 1081
        // of the next day.
        int laterNight;  // 0: none checked
    } cases[] = {
        {"in the middle of a night", 200000, 200040, true, 0},
        {"on the last tick of a night", 329960, 330000, false, 150280 + 360000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Office o;
        HumanPlayer& andy3 = o.human("Andy3", 0);
        HumanPlayer& jack = o.human("Jack", 4000);
        // Jack starts hidden because the reveal is expected to show him together with the cup.
        jack.bodyMesh()->setVisible(false);
        HumanPlayer& smith = o.human("Smith", 1000);
        // Sets the lit material directly, so the case needs neither a hand at the lamp nor an
        // earlier night tick.
        o.lamp->desklampMesh()->setMaterialSetting(o.lamp->ms_desklamp_on);
        // Smith is the one colleague on this level who can clock out, so his leaving is also the
        // last.
        o.machineAtHand(smith);
        (void)andy3;

        o.tickAt(c.clockOutAt);
        EXPECT_EQ(o.find("Smith"), nullptr);
        EXPECT_FALSE(o.cup->prizecupMesh()->visible()) << "not in the tick of the clock-out";
        o.tickAt(c.nextTick);
        EXPECT_EQ(o.cup->prizecupMesh()->visible(), c.revealedNext);
        EXPECT_EQ(jack.bodyMesh()->visible(), c.revealedNext);
        if (c.laterNight) {
            // 40 before the night tick it is minute 1080, still day, and the cup must stay hidden
            // although everyone has gone.
            o.tickAt(c.laterNight - 40);
            EXPECT_FALSE(o.cup->prizecupMesh()->visible());
            o.tickAt(c.laterNight);
            EXPECT_TRUE(o.cup->prizecupMesh()->visible());
            EXPECT_TRUE(jack.bodyMesh()->visible());
        }
    }
}

TEST(LevelCompanyGoal, HoldingTheCupWinsAndTheSceneStandsStill) {
    Office o;
    HumanPlayer& andy3 = o.human("Andy3", 0);
    HumanPlayer& jack = o.human("Jack", 1000);
    wk::Mesh* cupMesh = o.cup->prizecupMesh();
    // Office makes no movers, so the test supplies them; their executed time then shows how far
    // the action has driven sun and moon.
    o.action->sunController = std::make_unique<wk::Mover>(o.sun->sunSprite3D());
    o.action->moonController = std::make_unique<wk::Mover>(o.moon->moonSprite3D());
    const double clock0 = o.clock->animator()->absoluteTime();
    const double machine0 = o.machine->animator()->absoluteTime();

    // Someone else holding it wins nothing.
    cupMesh->setVisible(true);
    // Holding means that the cup is attached to a body. Jack holds it through two ticks and
    // levelOverTime keeps INT_MAX, the value for a level not yet won.
    jack.bodyMesh()->attach(*cupMesh, false, 11);
    o.tickAt(40);
    o.tickAt(80);
    EXPECT_EQ(o.action->levelOverTime, INT_MAX);
    // One tick moves the clock and the machine on by 160 and the movers by 40.
    EXPECT_DOUBLE_EQ(o.clock->animator()->absoluteTime(), clock0 + 2 * 160);
    EXPECT_DOUBLE_EQ(o.machine->animator()->absoluteTime(), machine0 + 2 * 160);
    EXPECT_DOUBLE_EQ(o.action->sunController->plan().executed, 80);
    EXPECT_DOUBLE_EQ(o.action->moonController->plan().executed, 80);

    andy3.bodyMesh()->attach(*cupMesh, false, 11);
    // The winning tick still runs in full, which is why the clock ends at three steps and the sun
    // at 120; the standstill begins with the tick after it.
    o.tickAt(120);
    EXPECT_EQ(o.action->levelOverTime, 120);
    const double ambient = o.light->light0()->ambient;
    const double diffuse = o.light->light1()->diffuse;
    // The loop runs past 250, where the minute turns from 480 to 481, so a scene still in motion
    // would show a different ambient. The cup is held all the while, and levelOverTime must keep
    // its first value.
    for (int t = 160; t <= 400; t += 40) o.tickAt(t);
    EXPECT_EQ(o.action->levelOverTime, 120);
    EXPECT_DOUBLE_EQ(o.clock->animator()->absoluteTime(), clock0 + 3 * 160);
    EXPECT_DOUBLE_EQ(o.action->sunController->plan().executed, 120);
    EXPECT_EQ(o.light->light0()->ambient, ambient);
    EXPECT_EQ(o.light->light1()->diffuse, diffuse);
}

TEST(LevelCompanyScene, PlacesTheOfficeAndStartsTheClocksAtEight) {
    LevelGoalWorld w;
    LevelCompany& level = w.enter<LevelCompany>(3, "company");
    EXPECT_EQ(w.failures, "");
    GameObjectManager* objects = level.gameObjectManager();
    auto find = [&](const char* name) { return objects->findByName(name); };
    for (const char* name : {"GOCommonElement", "picturecommonelement", "HumanPlayerCommonElement", "gamescenelight", "Sky",
                             "gameterrain", "spiritplayer", "Sun_S", "Moon_S", "Lab", "Notebook1", "Notebook2", "Notebook3",
                             "Notebook4", "LunarModule", "Attendancemachine", "Clock", "Desklamp", "Cup"})
        EXPECT_NE(find(name), nullptr) << name;

    // Entering the level has already run some ticks. The expected times are worked out from their
    // number, so the test does not depend on how many there were.
    const int ticks = level.levelTime() / 40;
    ASSERT_GT(ticks, 0);
    auto* clock = dynamic_cast<Clock*>(find("Clock"));
    // The animators count 1000 to a minute of the day: 08:00 is 480 × 1000, and a tick of 40 is 40
    // / 250 of a minute, which makes 160.
    EXPECT_DOUBLE_EQ(clock->animator()->absoluteTime(), 480000 + 160.0 * ticks);
    EXPECT_EQ(clock->clockMesh()->position(), glm::dvec3(0, 10, 900));
    EXPECT_EQ(clock->clockMesh()->scale(), glm::dvec3(2, 2, 2));
    auto* machine = dynamic_cast<Attendancemachine*>(find("Attendancemachine"));
    EXPECT_DOUBLE_EQ(machine->animator()->absoluteTime(), 480000 + 160.0 * ticks);
    EXPECT_EQ(machine->attendancemachineMesh()->position(), glm::dvec3(875, 130, -1008));
    EXPECT_EQ(dynamic_cast<Lab*>(find("Lab"))->labMesh()->position(), glm::dvec3(0, 10, 0));
    EXPECT_EQ(dynamic_cast<Desklamp*>(find("Desklamp"))->desklampMesh()->position(), glm::dvec3(-750, 86, 680));
    EXPECT_EQ(dynamic_cast<Notebook*>(find("Notebook3"))->notebookMesh()->position(), glm::dvec3(-760, 86, 800));

    for (const char* name : {"Smith", "Andy3", "Mary", "Julia", "Jack"}) EXPECT_NE(LevelScene::findHuman(&level, name), nullptr) << name;
    // A missing Mary has already been reported by the loop above; the check avoids following a
    // null pointer.
    if (HumanPlayer* mary = LevelScene::findHuman(&level, "Mary")) {
        EXPECT_EQ(mary->bodyMesh()->rotation(), glm::dvec3(0, 90, 0));
    }
    // Jack is on the level from the start but hidden, ready for the reveal.
    EXPECT_FALSE(LevelScene::bodyVisible(LevelScene::findHuman(&level, "Jack")));

    auto* cup = dynamic_cast<PrizeCup*>(find("Cup"));
    EXPECT_FALSE(cup->prizecupMesh()->visible());
    EXPECT_DOUBLE_EQ(cup->prizecupMesh()->scale().x, 1.75);
    EXPECT_EQ(cup->prizecupMesh()->position(), glm::dvec3(730, 10, -850));

    wk::Mesh* sun = dynamic_cast<Sun_S*>(find("Sun_S"))->sunSprite3D();
    wk::Mesh* moon = dynamic_cast<Moon_S*>(find("Moon_S"))->moonSprite3D();
    EXPECT_TRUE(sun->visible());
    EXPECT_FALSE(moon->visible());
    EXPECT_EQ(sun->scale().x, 4096);
    EXPECT_EQ(moon->scale().y, 2048);
    auto* action = dynamic_cast<LevelActionCompany*>(level.gameAction());
    ASSERT_NE(action->sunController, nullptr);
    EXPECT_DOUBLE_EQ(action->sunController->plan().executed, 40.0 * ticks);
    EXPECT_NEAR(action->sunController->plan().startOffsetVelocity, 1.7453292519943295, kTolerance);

    auto* light = dynamic_cast<GameSceneLight*>(find("gamescenelight"));
    // Derived from the level's own time, so it holds whichever minute the entry ended on.
    EXPECT_NEAR(light->light0()->ambient, LevelActionCompany::dayAmbient(LevelActionCompany::minuteOfDay(level.levelTime())),
                kTolerance);
    EXPECT_EQ(light->light2()->ambient, 0.0);
}

TEST(LevelCompanySentences, FourUniqueLinesOneForEachSpeakerInTurn) {
    const auto& lines = LevelSentenceCompany_en::lines();
    const auto& speakers = LevelSentenceCompany_en::speakers();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(speakers, (std::vector<std::string>{"Julia", "Smith", "Mary", "Andy3"}));
    // A set drops duplicates, so equal sizes mean that no line occurs twice.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("[{"), std::string::npos) << line;
    // Speaker i owns exactly node i: Julia 0, Smith 1, Mary 2, Andy3 3. A name without lines, such
    // as Jack, gets an empty list.
    for (std::size_t i = 0; i < speakers.size(); ++i) EXPECT_EQ(LevelSentenceCompany_en::nodesOf(speakers[i]), std::vector<int>{int(i)});
    EXPECT_TRUE(LevelSentenceCompany_en::nodesOf("Jack").empty());
}
