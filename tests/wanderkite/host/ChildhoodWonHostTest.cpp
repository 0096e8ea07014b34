// The childhood won in the real game on the desktop host under the offscreen driver, with SDL
// events only: Jack walked into the first board, then typed words make Andy take the rod, climb
// the pavilion's steps, dip the tin until a fish hangs in it and take the cup that shows.

#include "tests/wanderkite/host/PlayedGame.h"

#include "gameobject/Fish.h"
#include "gameobject/Fishingrod.h"
#include "gameobject/Fishingtin.h"
#include "gameobject/Gallery.h"
#include "gameobject/PrizeCup.h"
#include "level/childhood/LevelActionChildhood.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using hostedgame::andyArrives;
using hostedgame::holds;
using hostedgame::LaterGallery;
using hostedgame::moveTo;
using hostedgame::PlayedGame;

// Andy sent to a point at a move speed (fast for the long ways, slow where he must stop on a spot).
bool leg(PlayedGame& g, const glm::dvec3& to, int speed, double near) {
    g.command("[set move speed]" + std::to_string(speed));
    g.command(moveTo(to));
    if (andyArrives(g, to, near, 600)) return true;
    ADD_FAILURE() << "Andy stopped at " << PlayedGame::at(g.human("Andy")->bodyMesh()->scenePosition()) << " on the way to "
                  << PlayedGame::at(to);
    return false;
}

// Jack clicked into control and walked with held keys into the first board.
void jackIntoTheFirstBoard(PlayedGame& g) {
    ASSERT_TRUE(g.runUntilLevel("gallery", 3));
    HumanPlayer* jack = g.human("Jack");
    ASSERT_NE(jack, nullptr);
    hostedgame::attachByClicks(g, *jack);
    // The walks undrawn; the board's level is drawn from its start.
    const hostedgame::Undrawn undrawn(g);
    auto* gallery = LevelScene::find<Gallery>(&g.level(), "Gallery");
    ASSERT_NE(gallery, nullptr);
    glm::dvec3 lo, hi;
    gallery->drawingboardMesh_v.at(0)->sceneBounds(lo, hi);
    const glm::dvec3 aside(-200, 0, 380);
    ASSERT_TRUE(hostedgame::walkJack(g, *jack, aside, [&] {
        const glm::dvec3 p = jack->bodyMesh()->scenePosition();
        return std::hypot(p.x - aside.x, p.z - aside.z) < 40;
    }, 600));
    ASSERT_FALSE(hostedgame::walkJack(g, *jack, (lo + hi) / 2.0, [] { return false; }, 900)) << "no board took him";
    ASSERT_TRUE(g.runUntilLevel("childhood", 3));
}

// From the childhood's start: the rod taken, up the pavilion's steps to the rail, the tin moved
// into a fish's lane and dipped until that fish hangs in it; then to the revealed cup, taken
// with the free hand. Stops just after the pick-up words are typed.
void fishAndGoForTheCup(PlayedGame& g) {
    HumanPlayer* andy = g.human("Andy");
    ASSERT_NE(andy, nullptr);
    auto* rod = LevelScene::find<Fishingrod>(&g.level(), "Fishingrod");
    auto* tin = LevelScene::find<Fishingtin>(&g.level(), "Fishingtin");
    auto* cup = LevelScene::find<PrizeCup>(&g.level(), "Cup");
    ASSERT_TRUE(rod && tin && cup);
    wk::Mesh* tinMesh = tin->fishingtinMesh();
    // No pixel is read until the win: the whole play undrawn, drawn again for the win's frames.
    const hostedgame::Undrawn undrawn(g);
    g.command("[control]Andy");
    ASSERT_EQ(g.spirit().ref_ControlFGOName(), "Andy");

    // Round Mike and down the steps, then over the grass to the rod.
    const glm::dvec3 rodSpot = rod->fishingrodMesh()->scenePosition() + glm::dvec3(-40, 0, 0);
    ASSERT_TRUE(leg(g, {-3000, 170, 60}, 4, 60));
    ASSERT_TRUE(leg(g, rodSpot + glm::dvec3(-300, 0, 0), 10, 250));
    ASSERT_TRUE(leg(g, rodSpot, 3, 30));
    g.command("[right hand pick up]Fishingrod");
    ASSERT_TRUE(g.frameUntil([&] { return holds(*andy, *rod->fishingrodMesh()); }, 80));

    // Back, up the steps to the floor (170), and to the rail facing the stream's head.
    ASSERT_TRUE(leg(g, {-2450, 0, 60}, 10, 250));
    ASSERT_TRUE(leg(g, {-2760, 0, 60}, 3, 30));
    ASSERT_TRUE(leg(g, {-3250, 170, 60}, 3, 30));
    EXPECT_NEAR(andy->bodyMesh()->scenePosition().y, 170, 1) << "up the steps";
    // Each try: back to the floor's far side, the tin's place in Andy's frame looked at, and a
    // walk to the rail aimed so that the tin ends in the nearest fish's lane.
    std::size_t lane = 0;
    double off = 1e9;
    for (int tries = 0; tries < 3 && std::abs(off) >= 2.5; ++tries) {
        ASSERT_TRUE(leg(g, {andy->bodyMesh()->scenePosition().x, 170, -60}, 2, 30));
        g.frame(20);
        const wk::Mesh& body = *andy->bodyMesh();
        const glm::dvec3 from = body.scenePosition();
        const glm::dvec3 local(body.inverseSceneTransform() * glm::dvec4(tinMesh->scenePosition() - from, 0.0));
        const auto heading = [&](const glm::dvec4& axis) {
            const glm::dvec3 v(body.sceneTransform() * axis);
            return std::atan2(v.x, v.z);
        };
        const double facing = heading({0, 0, 1, 0}), side = heading({1, 0, 0, 0});
        // Where the tin ends, seen across, when Andy walks 240 ahead to x.
        const auto tinAcross = [&](double x) {
            const double to = std::atan2(x - from.x, 240.0);
            return x + local.x * std::sin(side + to - facing) + local.z * std::sin(to);
        };
        // The lane of the fish that comes by the tin first once Andy is there (a fish swims 4 ×
        // its speed a tick; the walk and the look take about 120 ticks).
        if (tries == 0) {
            const double tinZ = from.z + 240 + local.z;
            double soonest = 1e9;
            for (std::size_t i = 0; i < LevelActionChildhood::FISH.size(); ++i) {
                auto* f = LevelScene::find<Fish>(&g.level(), LevelActionChildhood::FISH[i].name);
                const double step = 4 * LevelActionChildhood::FISH[i].speed;
                double ticks = (f->fishMesh()->scenePosition().z - tinZ) / step;
                if (ticks < 120) ticks += LevelActionChildhood::FISH[i].start.z / step;
                if (ticks < soonest) {
                    soonest = ticks;
                    lane = i;
                }
            }
        }
        const double laneX = LevelActionChildhood::FISH[lane].start.x;
        double x = from.x;
        for (int i = 0; i < 30; ++i) x -= 0.5 * (tinAcross(x) - laneX);
        ASSERT_TRUE(leg(g, {x, 170, from.z + 240}, 2, 30));
        g.frame(20);
        off = laneX - tinMesh->scenePosition().x;
    }
    ASSERT_LT(std::abs(off), 2.5) << "the tin never hung in a fish's lane";
    // The rod still in the hand after all that walking: the tin about its length ahead.
    const glm::dvec3 tinFromAndy = tinMesh->scenePosition() - andy->bodyMesh()->scenePosition();
    EXPECT_NEAR(std::hypot(tinFromAndy.x, tinFromAndy.z), 245, 25);

    auto* fish = LevelScene::find<Fish>(&g.level(), LevelActionChildhood::FISH[lane].name);
    ASSERT_NE(fish, nullptr);
    ASSERT_FALSE(cup->prizecupMesh()->visible());
    ASSERT_TRUE(g.frameUntil([&] { return fish->fishMesh()->parent() == tinMesh; }, 1400)) << "no catch";
    EXPECT_TRUE(cup->prizecupMesh()->visible()) << "the cup shows on the catch";

    // Back down the steps and across the grass to the cup, past the pickup truck.
    // Past Kate and Mike, who stand between the rail and the steps.
    const glm::dvec3 cupAt = cup->prizecupMesh()->scenePosition();
    ASSERT_TRUE(leg(g, {-3000, 170, 200}, 4, 60));
    ASSERT_TRUE(leg(g, {-3000, 170, 60}, 3, 40));
    ASSERT_TRUE(leg(g, {-2760, 0, 60}, 4, 60));
    ASSERT_TRUE(leg(g, {1000, 0, -2800}, 10, 250));
    ASSERT_TRUE(leg(g, cupAt + glm::dvec3(-340, 0, 0), 10, 250));
    ASSERT_TRUE(leg(g, cupAt + glm::dvec3(-40, 0, 0), 3, 30));
    EXPECT_FALSE(g.winAction()->bWon());
    g.command("[left hand pick up]Cup");
}

TEST(ChildhoodWonOnTheHost, TypedWordsCatchAFishTakeTheCupAndWinThenTheGalleryIsBack) {
    LaterGallery later;
    PlayedGame g;
    jackIntoTheFirstBoard(g);
    ASSERT_EQ(g.storedScore(), 10);
    fishAndGoForTheCup(g);
    ASSERT_TRUE(g.frameUntil([&] { return g.winAction()->bWon(); }, 80)) << "Andy holding the cup wins";
    g.expectWinThenGallery(20, false);
}

// The story's "score.dat" spoilt on the disk while the childhood is played: at the win the store
// names it and keeps its bytes, the win counts from 0, and the gallery still comes back.
TEST(ChildhoodWonOnTheHost, AWinOverAnUnreadableScoreFileNamesItKeepsItAndReturns) {
    PlayedGame g;
    ASSERT_TRUE(g.enterByWords(1, "childhood"));
    fishAndGoForTheCup(g);
    const std::filesystem::path score = g.storyFile(GameInfoManager::getScorePath());
    const std::string hostile = "\x0a\x0b\x01not a score";
    std::filesystem::create_directories(score.parent_path());
    std::ofstream(score, std::ios::binary) << hostile;
    ASSERT_TRUE(g.frameUntil([&] { return g.winAction()->bWon(); }, 80));
    const std::string shown = g.info().messageTextField()->text();
    EXPECT_NE(shown.find("score.dat"), std::string::npos) << shown;
    EXPECT_TRUE(PlayedGame::bKeptIn(score.parent_path(), hostile)) << "the unreadable score is lost";
    g.expectWinThenGallery(10, false);
}

}  // namespace
