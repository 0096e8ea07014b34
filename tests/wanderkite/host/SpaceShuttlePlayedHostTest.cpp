// The space shuttle played to its goal in the real game on the desktop host under the offscreen
// driver, by words typed into the say screen only; checks read screenshots, the overlay text and
// the story's score file.

#include "tests/wanderkite/host/PlayedGame.h"

#include "gameobject/Apollo.h"
#include "gameobject/ElevatorLift.h"
#include "gameobject/LaunchFacility.h"
#include "gameobject/LunarModule.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/SaturnV.h"
#include "gameobject/Space.h"
#include "gameobject/TowerArms.h"
#include "obj/environment/GameTerrain.h"
#include "obj/world/button/GameButton.h"
#include "platform/scene/Mover.h"
#include "platform/scene/TerrainMesh.h"

#include <gtest/gtest.h>

namespace {

using hostedgame::PlayedGame;
using hostedgame::Undrawn;

struct Shuttle : PlayedGame {
    glm::dvec3 bodyAt(const char* name) { return human(name)->bodyMesh()->scenePosition(); }
    // A hand put on a game button, then the human stepped back to `away`: whether the
    // button was in touch and is free again.
    bool press(const char* name, GameButton& button, const glm::dvec3& away) {
        for (int i = 0; i < 4 && !button.bInTouch(); ++i) {
            reach(name, button.buttonCollision()->sceneCentre(), 4, i % 2 == 1);
            frame(5);
        }
        const bool pressed = button.bInTouch();
        command("[reset]");
        walk(name, away, 10, 200);
        frame(2);
        return pressed && !button.bInTouch();
    }
};

}  // namespace

TEST(SpaceShuttlePlayedOnTheHost, TheAstronautsBoardJackFiresThemIntoSpaceAndAndy3TakesTheCup) {
    Shuttle g;
    ASSERT_TRUE(g.enterByWords(4, "spaceshuttle"));
    const int scoreBefore = g.storedScore();
    GameLevel& level = g.level();
    auto* lift = LevelScene::find<ElevatorLift>(&level, "ElevatorLift");
    auto* arms = LevelScene::find<TowerArms>(&level, "TowerArms");
    auto* facility = LevelScene::find<LaunchFacility>(&level, "LaunchFacility");
    auto* rocket = LevelScene::find<SaturnV>(&level, "SaturnV");
    auto* apollo = LevelScene::find<Apollo>(&level, "Apollo");
    auto* cup = LevelScene::find<PrizeCup>(&level, "Cup");
    auto* terrain = LevelScene::find<GameTerrain>(&level, GameTerrain::UNIQUE_NAME);
    auto* space = LevelScene::find<Space>(&level, "Space");
    ASSERT_TRUE(lift && arms && facility && rocket && apollo && cup && terrain && space);

    // Kate climbs to the deck by the tower and swings the arms over to the capsule. (Walks and
    // waits with nothing to look at leave the 3D view undrawn.)
    g.command("[control]Kate");
    g.command("[run]");
    // Up the new steps to the platform, along the catwalk, and up to the deck facing the button.
    for (const glm::dvec3& p : {glm::dvec3{-1050, 0, 2950}, {-1050, 0, 1000}, {1100, 0, 1100}, {1300, 0, 1300},
                                {1300, 0, 2000}, {2000, 0, 1880}, {2000, 0, 1960}})
        ASSERT_TRUE(g.walk("Kate", p, 10, 800)) << PlayedGame::at(p);
    ASSERT_TRUE(g.press("Kate", *facility->armsAwayButton, {2000, 0, 1880}));
    EXPECT_EQ(arms->armState(), 1) << "swinging";
    // The astronauts climb the steps to the lift; Andy3_OP sends it up with its button.
    const struct {
        const char* name;
        glm::dvec3 last;
    } astronauts[] = {{"Julia_OP", {80, 0, 4200}}, {"Andy3_OP", {-182, 0, 4436}}};
    for (const auto& a : astronauts) {
        g.command(std::string("[control]") + a.name);
        g.command("[run]");
        for (const glm::dvec3& p : {glm::dvec3{-900, 0, 4290}, {-300, 0, 4290}, {-150, 0, 4330}, a.last}) {
            if (p == a.last) g.command("[walk]");
            ASSERT_TRUE(g.walk(a.name, p, 10, 800)) << a.name << " at " << PlayedGame::at(p);
        }
    }
    EXPECT_EQ(arms->armState(), 0) << "over at the capsule";
    ASSERT_TRUE(g.press("Andy3_OP", *lift->upButton(), {-100, 0, 4300}));
    for (const char* name : {"Andy3_OP", "Julia_OP"}) EXPECT_EQ(g.human(name)->bodyMesh()->parent(), lift->liftMesh()) << name;
    const auto atTop = [&] {
        return lift->liftMesh()->position().y == ElevatorLift::TOP_Y && lift->mover()->plan().offsetVelocity == 0.0;
    };
    {
        const Undrawn undrawn(g);
        ASSERT_TRUE(g.frameUntil(atTop, 900)) << "the lift at its top stop";
    }

    // Over the arms to the capsule's door, where each is seated and let go.
    wk::Mesh* capsule = apollo->apollMesh();
    for (const char* name : {"Julia_OP", "Andy3_OP"}) {
        g.command(std::string("[control]") + name);
        g.command("[run]");
        ASSERT_TRUE(g.walk(name, {0, 0, 4000}, 10, 300)) << name;
        ASSERT_TRUE(g.walk(name, {0, 0, 400}, 10, 800)) << name;
        g.command("[move to]0,0,205");
        g.frameUntil([&] { return g.human(name)->bodyMesh()->parent() == capsule; }, 200);
        EXPECT_EQ(g.human(name)->bodyMesh()->parent(), capsule) << name;
    }

    // Jack steps up to the fire console and presses its button.
    g.command("[control]Jack");
    for (const glm::dvec3& p : {glm::dvec3{-32057, 0, -30}, {-32057, 0, -92}})
        ASSERT_TRUE(g.walk("Jack", p, 8, 400)) << PlayedGame::at(p);
    ASSERT_TRUE(g.press("Jack", *facility->fireSaturnVButton, {-32057, 0, 0}));
    ASSERT_EQ(rocket->fireState, 1);
    // Ignition came with the hand's release, at the latest now: the stage ends are waited for from here.
    const int ignition = level.levelTime();

    // The stack climbs: the foot of the tower drops down the frame the watching camera shows.
    const glm::dvec3 towerFoot(0, 0, 4290);
    const auto footOnStage = [&] {
        return level.camera().projectToStage(towerFoot,
                                             wk::ViewRect{level.x(), level.y(), level.viewWidth(), level.viewHeight()});
    };
    const glm::dvec3 footBefore = footOnStage();
    const double stackBefore = rocket->rocket3_mesh->scenePosition().y;
    g.frame(150);
    const glm::dvec3 footAfter = footOnStage();
    EXPECT_GT(rocket->rocket3_mesh->scenePosition().y, stackBefore + 300);
    EXPECT_TRUE(!PlayedGame::inView(footAfter, 0) || footAfter.y > footBefore.y + 40) << "the ground falling away";

    const auto groundShot = g.host->captureFrame();
    // Stage 1 ends, then stage 2: the stack with its riders goes up into the space layer and the
    // space box shows where the ground was.
    g.runTo(ignition + SaturnV::ROCKET1_END + 80);
    EXPECT_EQ(rocket->fireState, 2);
    g.runTo(ignition + SaturnV::ROCKET2_END + 80);
    ASSERT_EQ(rocket->fireState, 3);
    EXPECT_FALSE(terrain->terrain()->visible());
    EXPECT_GT(g.bodyAt("Andy3_OP").y, 500000);
    const glm::dvec3 lowerMiddle(hostedgame::W / 2.0, hostedgame::H * 0.75, 1);
    EXPECT_GT(PlayedGame::changed(*groundShot, *g.host->captureFrame(), lowerMiddle, 60), 1000)
        << "the space box where the ground was";
    ASSERT_TRUE(space->skyBoxMesh());
    EXPECT_GT(g.shownAt(*space->skyBoxMesh(), lowerMiddle, 60), 1000) << "the space box is the background there";

    // At the end of stage 3 the capsule flies free and the cup shows on the lunar module.
    g.runTo(ignition + SaturnV::ROCKET3_END + 80);
    ASSERT_EQ(rocket->fireState, 4);
    EXPECT_TRUE(cup->prizecupMesh()->visible());
    EXPECT_EQ(capsule->parent(), &level.scene());
    EXPECT_EQ(g.storedScore(), scoreBefore) << "no win before Andy3_OP holds the cup";

    // The lunar module turns over onto the capsule's nose, the cup hanging into it over the
    // riders' heads; Andy3_OP stands up from his seat and takes it: the level is won.
    auto* module = LevelScene::find<LunarModule>(&level, "LunarModule");
    ASSERT_TRUE(module && module->mover());
    {
        const Undrawn undrawn(g);
        ASSERT_TRUE(g.frameUntil([&] { return module->mover()->plan().executed >= LunarModule::ROTATE_MS; }, 1600));
    }
    const glm::dvec3 cupInCapsule(capsule->inverseSceneTransform() * glm::dvec4(cup->prizecupMesh()->scenePosition(), 1.0));
    EXPECT_LT(std::hypot(cupInCapsule.x, cupInCapsule.z), 10) << PlayedGame::at(cupInCapsule);
    EXPECT_NEAR(cupInCapsule.y, 1014, 5) << "over the floor at 824, under the nose";
    HumanPlayer* andy = g.human("Andy3_OP");
    g.command("[control]Andy3_OP");
    g.command("[stand]");
    {
        const Undrawn undrawn(g);
        g.frame(100);
    }
    g.command("[right hand pick up]Cup");
    ASSERT_TRUE(g.frameUntil([&] { return cup->prizecupMesh()->parent() == andy->bodyMesh(); }, 100));
    ASSERT_TRUE(g.frameUntil([&] { return g.winAction()->bWon(); }, 3));
    g.expectWinThenGallery(scoreBefore + 10, false);
}
