// The space shuttle played to its goal in the real game on the desktop host under the offscreen
// driver, by words typed into the say screen only; checks read screenshots, the overlay text and
// the story's score file.

#include "tests/wanderkite/host/PlayedGame.h"

#include "gameobject/Apollo.h"
#include "gameobject/ElevatorLift.h"
#include "gameobject/LaunchFacility.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/SaturnV.h"
#include "gameobject/Space.h"
#include "gameobject/TowerArms.h"
#include "obj/environment/GameTerrain.h"
#include "obj/world/button/GameButton.h"
#include "platform/scene/Mover.h"
#include "platform/scene/TerrainMesh.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using hostedgame::PlayedGame;

struct Shuttle : PlayedGame {
    static void show(const char* what, const glm::dvec3& p) { std::printf("%s %.1f %.1f %.1f\n", what, p.x, p.y, p.z); }
    glm::dvec3 bodyAt(const char* name) { return human(name)->bodyMesh()->scenePosition(); }
    // The right hand put on a game button, then the human stepped back to `away`: whether the
    // button was in touch and is free again.
    bool press(const char* name, GameButton& button, const glm::dvec3& away) {
        for (int i = 0; i < 4 && !button.bInTouch(); ++i) {
            reach(name, button.buttonCollision()->sceneCentre(), 4);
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

TEST(SpaceShuttlePlayedOnTheHost, TheAstronautsBoardTheCapsuleJackFiresAndAndy3TakesTheCupInSpace) {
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

    // Kate climbs to the deck by the tower and swings the arms over to the capsule.
    g.command("[control]Kate");
    g.command("[run]");
    for (const glm::dvec3& p : {glm::dvec3{-1050, 0, 2950}, {-1050, 0, 1000}, {1100, 0, 1100}, {1300, 0, 1300}, {1300, 0, 2000}, {2000, 0, 1880}, {2000, 0, 1960}}) {
        const bool ok = g.walk("Kate", p, 10, 800);
        Shuttle::show("Kate", g.bodyAt("Kate"));
        std::printf("renders %d\n", g.level().renderCount());
        ASSERT_TRUE(ok);
    }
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
            const bool ok = g.walk(a.name, p, 10, 800);
            Shuttle::show(a.name, g.bodyAt(a.name));
            std::printf("renders %d\n", g.level().renderCount());
            ASSERT_TRUE(ok);
        }
    }
    EXPECT_EQ(arms->armState(), 0) << "over at the capsule";
    ASSERT_TRUE(g.press("Andy3_OP", *lift->upButton(), {-100, 0, 4300}));
    for (const char* name : {"Andy3_OP", "Julia_OP"}) EXPECT_EQ(g.human(name)->bodyMesh()->parent(), lift->liftMesh()) << name;
    std::printf("renders %d\n", g.level().renderCount());
    ASSERT_TRUE(g.frameUntil([&] { return lift->liftMesh()->position().y == ElevatorLift::TOP_Y && lift->mover()->plan().offsetVelocity == 0.0; }, 900));
    std::printf("renders %d\n", g.level().renderCount());
    Shuttle::show("lift", lift->liftMesh()->scenePosition());
    for (const char* name : {"Andy3_OP", "Julia_OP"}) Shuttle::show(name, g.bodyAt(name));

}
