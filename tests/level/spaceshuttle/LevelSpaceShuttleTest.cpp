/*
 * Drives the space shuttle level from boarding to the win: characters are attached to the capsule,
 * the fire button ignites the rocket once both astronauts are aboard, and set level times carry it
 * through its stages into space. The fixture enters the level, finds the main objects and triggers
 * the handlers through button and capsule events. Stages are counted from the moment of ignition,
 * so the clock must be set before the fire button is pressed. Parent links matter throughout,
 * since riders, module and cup travel with the mesh they hang from. The sentence test only reads
 * static tables.
 */
#include "tests/level/LevelGoalWorld.h"

#include "game/GameEvent.h"
#include "gameobject/Apollo.h"
#include "gameobject/ElevatorLift.h"
#include "gameobject/LaunchFacility.h"
#include "gameobject/LunarModule.h"
#include "gameobject/Planet.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/SaturnV.h"
#include "gameobject/Sun_S.h"
#include "gameobject/TowerArms.h"
#include "level/common/LevelScene.h"
#include "level/spaceshuttle/LevelActionSpaceShuttle.h"
#include "level/spaceshuttle/LevelSentenceSpaceshuttle_en.h"
#include "level/spaceshuttle/LevelSpaceShuttle.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/GameTerrain.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/world/button/GameButton.h"
#include "platform/scene/Light.h"
#include "platform/scene/TerrainMesh.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using leveltest::LevelGoalWorld;

namespace {

constexpr double kTolerance = 1e-6;

// The real space shuttle level, entered whole; its handlers are reached through the events
// of its own objects.
struct LaunchSite {
    LevelGoalWorld w;
    LevelSpaceShuttle* level = nullptr;
    LevelActionSpaceShuttle* action = nullptr;
    SaturnV* rocket = nullptr;
    Apollo* apollo = nullptr;
    TowerArms* arms = nullptr;
    LaunchFacility* facility = nullptr;
    PrizeCup* cup = nullptr;

    // A failed lookup or cast leaves a null pointer, so tests assert ready() before they board or
    // launch.
    LaunchSite() {
        level = &w.enter<LevelSpaceShuttle>(4, "spaceshuttle");
        action = dynamic_cast<LevelActionSpaceShuttle*>(level->gameAction());
        rocket = LevelScene::find<SaturnV>(level, "SaturnV");
        apollo = LevelScene::find<Apollo>(level, "Apollo");
        arms = LevelScene::find<TowerArms>(level, "TowerArms");
        facility = LevelScene::find<LaunchFacility>(level, "LaunchFacility");
        cup = LevelScene::find<PrizeCup>(level, "Cup");
    }
    bool ready() const { return action && rocket && apollo && apollo->apollMesh() && arms && facility && cup && cup->prizecupMesh(); }
    HumanPlayer* human(const char* name) { return LevelScene::findHuman(level, name); }
    // Seats the character the way the capsule does: taken in keeping its place, announced.
    void board(const char* name) {
        // Attaching comes before the event, because the handler goes by the capsule's last child.
        apollo->apollMesh()->attach(*human(name)->bodyMesh(), true);
        apollo->dispatchEvent(GameEvent(Apollo::APOLLO_ENTER));
    }
    void pressFire() { facility->fireSaturnVButton->dispatchEvent(GameEvent(GameButton::TRIGGER_END)); }
    void pressArms() { facility->armsAwayButton->dispatchEvent(GameEvent(GameButton::TRIGGER_END)); }
    // The rocket's own tick at a level time from its ignition.
    void rocketAt(int msFromIgnition, int ignitionTime) {
        // The time set is absolute: 35000 after an ignition at 4000 is level time 39000. The
        // second argument must therefore be the level time at which the fire button was pressed.
        // Only the rocket is ticked.
        level->setLevelTimeForTest(ignitionTime + msFromIgnition);
        rocket->actOnTimeTick();
    }
    // Runs the arms' swing to its end.
    void swingArms() {
        pressArms();
        // Ticks the arms alone until the manager no longer lists them as acting. The upper bound
        // keeps a swing that doesn't end from hanging the test.
        for (int i = 0; i < 100000 && w.level().gameObjectManager()->isActing(arms); ++i) arms->actOnTimeTick();
    }
    bool armsMoving() { return level->gameObjectManager()->isActing(arms); }
};

}  // namespace

TEST(LevelSpaceShuttleScene, PlacesTheLaunchSiteAndTheSpaceLayer) {
    LaunchSite s;
    ASSERT_EQ(s.w.failures, "");
    ASSERT_TRUE(s.ready());
    for (const char* name : {"GOCommonElement", "picturecommonelement", "HumanPlayerCommonElement", "ButtonCommonElement",
                             "gameterrain", "spiritplayer", "gamescenelight", "LaunchFacility", "ElevatorLift", "TowerArms",
                             "SaturnV", "Apollo", "LunarModule", "Earth", "Satellite", "Moon", "Planet", "Sun", "Space", "Cup"})
        EXPECT_NE(s.level->gameObjectManager()->findByName(name), nullptr) << name;
    for (const char* name : {"Andy3_OP", "Julia_OP", "Kate", "Lily", "Jack"}) EXPECT_NE(s.human(name), nullptr) << name;

    EXPECT_EQ(LevelScene::find<ElevatorLift>(s.level, "ElevatorLift")->liftMesh()->position(), glm::dvec3(0, 560, 4290));
    auto* terrain = LevelScene::find<GameTerrain>(s.level, GameTerrain::UNIQUE_NAME);
    const glm::dvec3 andyAt = s.human("Andy3_OP")->bodyMesh()->position();
    // The y coordinate is compared with the terrain's height at his starting x and z, not with a
    // fixed number.
    EXPECT_NEAR(andyAt.y, terrain->getHeightAt(-2000, 4580), kTolerance);
    EXPECT_EQ(s.human("Andy3_OP")->bodyMesh()->rotation(), glm::dvec3(0, -90, 0));
    EXPECT_EQ(s.human("Jack")->bodyMesh()->position(), glm::dvec3(-32165, 250, 0));
    EXPECT_EQ(s.human("Lily")->bodyMesh()->rotation(), glm::dvec3(0, 45, 0));

    wk::Mesh* capsule = s.apollo->apollMesh();
    wk::Mesh* module = LevelScene::find<LunarModule>(s.level, "LunarModule")->lunarmoduleMesh();
    // The capsule and the module are children of the third stage and the cup is a child of the
    // module, so the positions below are local and the whole chain follows that stage.
    EXPECT_EQ(capsule->parent(), s.rocket->rocket3_mesh);
    EXPECT_EQ(capsule->position(), glm::dvec3(0, 2028, 0));
    EXPECT_EQ(module->parent(), s.rocket->rocket3_mesh);
    EXPECT_EQ(module->position(), glm::dvec3(-4.5, 1468, 20));
    EXPECT_FALSE(module->visible());
    wk::Mesh* cup = s.cup->prizecupMesh();
    EXPECT_EQ(cup->parent(), module);
    EXPECT_EQ(cup->position(), glm::dvec3(7, 450, 20));
    EXPECT_NEAR(cup->rotation().x, 180, kTolerance);
    EXPECT_FALSE(cup->visible());

    auto* planet = LevelScene::find<Planet>(s.level, "Planet");
    EXPECT_EQ(planet->jupiterMesh()->position(), glm::dvec3(-640000, 512000, -409600));
    EXPECT_FALSE(LevelScene::find<Sun_S>(s.level, "Sun")->sunSprite3D()->visible());

    auto* light = LevelScene::find<GameSceneLight>(s.level, GameSceneLight::UNIQUE_NAME);
    EXPECT_DOUBLE_EQ(light->light0()->ambient, 0.5);
    EXPECT_DOUBLE_EQ(light->light1()->diffuse, 0.25);
    EXPECT_DOUBLE_EQ(light->light1()->ambient, 0.25);
    EXPECT_DOUBLE_EQ(light->light2()->diffuse, 0.05);
    EXPECT_DOUBLE_EQ(light->light2()->ambient, 0.25);
    EXPECT_EQ(s.action->levelSentence()->tutorialTime, 0);
}

TEST(LevelSpaceShuttleLaunch, TheFireButtonIgnitesOnlyWithBothAstronautsAboard) {
    struct Case {
        const char* what;
        // Names in boarding order. Two riders are not enough when one is Kate, and the last row
        // seats Kate first, so neither the head count nor the order may decide.
        std::vector<const char*> aboard;
        bool ignites;
    } cases[] = {
        {"nobody", {}, false},
        {"Andy3_OP alone", {"Andy3_OP"}, false},
        {"Julia_OP alone", {"Julia_OP"}, false},
        {"a third rider, Julia_OP missing", {"Andy3_OP", "Kate"}, false},
        {"both", {"Andy3_OP", "Julia_OP"}, true},
        {"both and a third", {"Kate", "Julia_OP", "Andy3_OP"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new site for each row, so that riders and ignition don't carry over.
        LaunchSite s;
        ASSERT_TRUE(s.ready());
        for (const char* name : c.aboard) s.board(name);
        s.pressFire();
        // 0 is the rocket at rest and 1 is ignited; the later stages count on to 4.
        EXPECT_EQ(s.rocket->fireState, c.ignites ? 1 : 0);
        EXPECT_FALSE(s.armsMoving()) << "the arms were never moved";
    }
}

TEST(LevelSpaceShuttleLaunch, OneAstronautThenBothIgnitesOnceAndWatchesAndy) {
    LaunchSite s;
    ASSERT_TRUE(s.ready());
    s.board("Andy3_OP");
    s.pressFire();
    // The refused press must leave the button usable, since the same button has to work once
    // Julia_OP is aboard.
    EXPECT_EQ(s.rocket->fireState, 0);
    s.board("Julia_OP");
    s.pressFire();
    EXPECT_EQ(s.rocket->fireState, 1);
    SpiritPlayer* spirit = s.level->gameObjectManager()->getSpiritPlayer();
    // The watched name is read after the end of the tick has been announced.
    spirit->notifyTimeTickEnd();
    EXPECT_EQ(spirit->ref_WatchFGOName(), "Andy3_OP");

    // In flight the button does nothing; the arms button still swings the arms at rest.
    s.rocketAt(36000, 0);
    // 36000 lies between the changes at 35000 and 55000, so the rocket is in state 2 when the
    // button is tried again.
    ASSERT_EQ(s.rocket->fireState, 2);
    s.pressFire();
    EXPECT_EQ(s.rocket->fireState, 2);
    s.pressArms();
    // Ignition left the arms at rest, because they were still on the side where they were born, so
    // this movement comes from the arms button.
    EXPECT_TRUE(s.armsMoving());
}

TEST(LevelSpaceShuttleLaunch, IgnitionSwingsTheArmsBackOnlyFromTheRocketSide) {
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "arms at the rocket" : "arms where they were born");
        LaunchSite s;
        ASSERT_TRUE(s.ready());
        // One full swing takes the arms from state 1, where they are born, to state 0 at the
        // rocket.
        if (moved) s.swingArms();
        ASSERT_EQ(s.arms->armState(), moved ? 0 : 1);
        // They must be at rest before the launch; otherwise the last check could see the earlier
        // swing and not the one set off by ignition.
        ASSERT_FALSE(s.armsMoving());
        s.board("Andy3_OP");
        s.board("Julia_OP");
        s.pressFire();
        EXPECT_EQ(s.rocket->fireState, 1);
        EXPECT_EQ(s.armsMoving(), moved);
    }
}

TEST(LevelSpaceShuttleLaunch, EveryCharacterSeatedIsToldToSitAndFreedOtherChildrenIgnored) {
    LaunchSite s;
    ASSERT_TRUE(s.ready());
    SpiritPlayer* spirit = s.level->gameObjectManager()->getSpiritPlayer();
    for (const char* name : {"Kate", "Andy3_OP"}) {
        SCOPED_TRACE(name);
        // The rider is made the watched character first, so that the freeing becomes visible as a
        // cleared name.
        spirit->setRef_WatchFGOName(name);
        // Makes sure the character isn't sitting already, or the same check after boarding would
        // prove nothing.
        ASSERT_NE(s.human(name)->humanPlayerInputHandler()->idleOnWords(), "[sit]");
        s.board(name);
        EXPECT_EQ(s.human(name)->humanPlayerInputHandler()->idleOnWords(), "[sit]");
        spirit->notifyTimeTickEnd();
        EXPECT_EQ(spirit->ref_WatchFGOName(), "") << "freed";
        EXPECT_EQ(s.human(name)->bodyMesh()->parent(), s.apollo->apollMesh());
    }
    // A prop's mesh as the last child changes nobody's role.
    spirit->setRef_WatchFGOName("Lily");
    wk::Mesh* other = s.cup->prizecupMesh();
    // The cup is taken from the module and becomes the capsule's last child. It belongs to no
    // character, so Lily must stay watched.
    s.apollo->apollMesh()->attach(*other, true);
    s.apollo->dispatchEvent(GameEvent(Apollo::APOLLO_ENTER));
    spirit->notifyTimeTickEnd();
    EXPECT_EQ(spirit->ref_WatchFGOName(), "Lily");
}

TEST(LevelSpaceShuttleLaunch, EachStageIsHandledOnceAndTheStackGoesToSpace) {
    LaunchSite s;
    ASSERT_TRUE(s.ready());
    // Ignition at a level time other than 0 shows that the stages are measured from ignition and
    // not from the start of the level.
    s.level->setLevelTimeForTest(4000);
    s.board("Andy3_OP");
    s.board("Julia_OP");
    s.pressFire();
    ASSERT_EQ(s.rocket->fireState, 1);
    wk::Mesh* terrain = LevelScene::find<GameTerrain>(s.level, GameTerrain::UNIQUE_NAME)->terrain();
    wk::Mesh* sun = LevelScene::find<Sun_S>(s.level, "Sun")->sunSprite3D();
    wk::Mesh* module = LevelScene::find<LunarModule>(s.level, "LunarModule")->lunarmoduleMesh();
    // Where the riders sit against the third stage.
    glm::dvec3 seated[2];
    const char* astronauts[2] = {"Andy3_OP", "Julia_OP"};

    // Each change is tried 40 before, exactly at and 40 after its time: 34960 is still state 1,
    // 35000 is already 2, and 35040 stays 2. The third step shows that a stage isn't entered
    // twice.
    struct Step {
        int at;
        int fireState;
    } steps[] = {{34960, 1}, {35000, 2}, {35040, 2}, {54960, 2}, {55000, 3}, {55040, 3}, {99960, 3}, {100000, 4}, {100040, 4}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.at);
        s.rocketAt(st.at, 4000);
        EXPECT_EQ(s.rocket->fireState, st.fireState);
        // The ground vanishes and the sun appears together at state 3; the cup and the module wait
        // for state 4.
        EXPECT_EQ(terrain->visible(), st.fireState < 3);
        EXPECT_EQ(sun->visible(), st.fireState >= 3);
        EXPECT_EQ(s.cup->prizecupMesh()->visible(), st.fireState == 4);
        EXPECT_EQ(module->visible(), st.fireState == 4);
        // The last step before the jump at 55000. The riders' offsets from the third stage are
        // kept here so they can be compared after it.
        if (st.at == 54960)
            for (int i = 0; i < 2; ++i)
                seated[i] = s.human(astronauts[i])->bodyMesh()->scenePosition() - s.rocket->rocket3_mesh->scenePosition();
        if (st.at == 55000) {
            EXPECT_NEAR(glm::distance(s.rocket->rocket3_mesh->scenePosition(), glm::dvec3(0, 512000, -102400)), 0, kTolerance);
            // The riders went with the stack, in the space layer.
            for (int i = 0; i < 2; ++i) {
                wk::Mesh* body = s.human(astronauts[i])->bodyMesh();
                EXPECT_EQ(body->parent(), s.apollo->apollMesh());
                // The expected place is the stage's new position plus the offset kept before the
                // jump, so a rider left behind on the ground would miss it by hundreds of
                // thousands of units.
                EXPECT_NEAR(glm::distance(body->scenePosition(), glm::dvec3(0, 512000, -102400) + seated[i]), 0, 1e-3);
            }
        }
    }
    // Over: the capsule flies free with the module and the cup hanging from it.
    EXPECT_EQ(s.apollo->apollMesh()->parent(), &s.level->scene());
    // The module hung beside the capsule on the third stage until now; it has to change parent to
    // stay with the capsule, while the cup keeps hanging from the module.
    EXPECT_EQ(module->parent(), s.apollo->apollMesh());
    EXPECT_EQ(s.cup->prizecupMesh()->parent(), module);
    EXPECT_TRUE(s.apollo->apolloFlameMesh()->visible());
}

TEST(LevelSpaceShuttleGoal, OnlyAndyHoldingTheCupWins) {
    for (const char* holder : {"Julia_OP", "Jack", "Andy3_OP"}) {
        SCOPED_TRACE(holder);
        LaunchSite s;
        ASSERT_TRUE(s.ready());
        // Shown by hand, which lets the goal be tested without flying the rocket to its last
        // stage.
        s.cup->prizecupMesh()->setVisible(true);
        s.human(holder)->bodyMesh()->attach(*s.cup->prizecupMesh(), false, 11);
        // The clock moves on before the handler runs, so the action doesn't see the same level
        // time again.
        s.level->setLevelTimeForTest(s.level->levelTime() + 40);
        s.action->onTimeTick();
        EXPECT_EQ(s.action->bWon(), std::string(holder) == "Andy3_OP");
    }
}

TEST(LevelSpaceShuttleSentences, FourLinesOnePerSpeakerInOrder) {
    const auto& lines = LevelSentenceSpaceshuttle_en::lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 4u);
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("[{"), std::string::npos) << line;
    EXPECT_EQ(LevelSentenceSpaceshuttle_en::speakers(), (std::vector<std::string>{"Andy3_OP", "Julia_OP", "Kate", "Lily"}));
    // Speaker i has line i and no other; the braces build a list holding the single value i, not i
    // zeros.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LevelSentenceSpaceshuttle_en::nodesOf(LevelSentenceSpaceshuttle_en::speakers()[i]), std::vector<int>{i});
    EXPECT_TRUE(LevelSentenceSpaceshuttle_en::nodesOf("Jack").empty());
}
