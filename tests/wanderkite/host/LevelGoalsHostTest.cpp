// The goals of the gallery and the childhood played in the real game on the desktop host under the
// offscreen driver with SDL events only: clicks and held keys walk Jack into a board, typed words
// make Andy fish and take the cup, and the story keeps what was typed.

#include "tests/wanderkite/host/PlayedGame.h"

#include "gameobject/Fish.h"
#include "gameobject/Fishingrod.h"
#include "gameobject/Fishingtin.h"
#include "gameobject/Gallery.h"
#include "gameobject/PrizeCup.h"
#include "level/gallery/LevelActionGallery.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using hostedgame::LaterGallery;
using hostedgame::PlayedGame;
using hostedgame::andyArrives;
using hostedgame::attachByClicks;
using hostedgame::holds;
using hostedgame::moveTo;
using hostedgame::walkJack;

TEST(LevelGoalsOnTheHost, JackWalkedToTheFirstBoardEntersTheChildhoodScoring10) {
    LaterGallery later;
    PlayedGame g;
    ASSERT_TRUE(g.runUntilLevel("gallery", 3));
    HumanPlayer* jack = g.human("Jack");
    ASSERT_NE(jack, nullptr);
    attachByClicks(g, *jack);
    ASSERT_EQ(g.spirit().ref_ControlFGOName(), "Jack");
    ASSERT_EQ(jack->humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);

    // A drag across the floor turns the view round Jack until it looks past him at the board.
    // The drag and the walks undrawn, each ending in a drawn frame where the board is looked at.
    std::optional<hostedgame::Undrawn> undrawn(g);
    for (int i = 0; i < 6; ++i) {
        const glm::dvec3 cam = g.level().camera().scenePosition() - jack->bodyMesh()->scenePosition();
        if (cam.z < -100) break;
        sdlevents::button(SDL_MOUSEBUTTONDOWN, 100, 400);
        g.frame(2);
        for (int x = 120; x <= 700; x += 40) {
            sdlevents::drag(x, 400);
            g.frame();
        }
        sdlevents::button(SDL_MOUSEBUTTONUP, 700, 400);
        g.frame(2);
    }
    auto* gallery = LevelScene::find<Gallery>(&g.level(), "Gallery");
    ASSERT_NE(gallery, nullptr);
    wk::Mesh* board = gallery->drawingboardMesh_v.at(0);
    glm::dvec3 lo, hi;
    board->sceneBounds(lo, hi);
    const glm::dvec3 centre = (lo + hi) / 2.0;
    const auto distance = [&] {
        const glm::dvec3 p = jack->bodyMesh()->scenePosition();
        return std::hypot(p.x - centre.x, p.z - centre.z);
    };
    // By way of a point off to the side (A and D turn him), near the board: there it shows at its
    // own size; within 150 it is enlarged, on screen too.
    const glm::dvec3 aside(-200, 0, 380);
    ASSERT_TRUE(walkJack(g, *jack, aside, [&] {
        const glm::dvec3 p = jack->bodyMesh()->scenePosition();
        return std::hypot(p.x - aside.x, p.z - aside.z) < 40;
    }, 600));
    ASSERT_TRUE(walkJack(g, *jack, centre, [&] { return distance() < 165; }, 900)) << distance();
    ASSERT_EQ(board->scale().x, 1.0);
    undrawn.reset();
    g.frame();
    const int plain = g.coverage(*board);
    undrawn.emplace(g);
    ASSERT_TRUE(walkJack(g, *jack, centre, [&] { return board->scale().x > 1.5; }, 300)) << distance();
    undrawn.reset();
    g.frame();
    const int enlarged = g.coverage(*board);
    EXPECT_GT(enlarged, 3 * plain) << enlarged << " against " << plain;

    // On into the board: +10 and the childhood.
    // The walk ends when the board takes him (Jack goes with the gallery).
    GameLevel* const galleryLevel = &g.level();
    undrawn.emplace(g);
    ASSERT_FALSE(walkJack(g, *jack, centre, [] { return false; }, 600));
    ASSERT_TRUE(g.game->levelRequestToBeCurrent() || &g.level() != galleryLevel);
    // The overlay is hidden while the switch runs, so the message is set rather than drawn here.
    EXPECT_EQ(g.info().messageTextField()->text(), "Score+10=10");
    EXPECT_EQ(g.info().loadScore(), 10);
    ASSERT_TRUE(g.runUntilLevel("childhood", 3));
    EXPECT_EQ(g.info().scoreTextField()->text(), "S:10,L:1");
    EXPECT_NE(g.human("Andy"), nullptr);
}

}  // namespace

namespace {

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Typed words make Andy walk to the rod and take it; back in the gallery the story holds his words
// in the childhood's input script, and the next visit replays them with no input at all.
TEST(LevelGoalsOnTheHost, AndyTakesTheRodByTypedWordsAndTheNextVisitReplaysThem) {
    PlayedGame g;
    ASSERT_TRUE(g.runUntilLevel("gallery", 3));
    ASSERT_TRUE(g.game->requestToBeCurrent(1));
    ASSERT_TRUE(g.runUntilLevel("childhood", 3));
    auto* rod = LevelScene::find<Fishingrod>(&g.level(), "Fishingrod");
    ASSERT_NE(rod, nullptr);
    const glm::dvec3 spot = rod->fishingrodMesh()->scenePosition() + glm::dvec3(-40, 0, 0);
    // Nothing here is read off the screen: each level's frames undrawn.
    std::optional<hostedgame::Undrawn> undrawn(g);
    g.command("[control]Andy");
    ASSERT_EQ(g.spirit().ref_ControlFGOName(), "Andy");
    g.command("[set move speed]10");
    g.command(moveTo(spot));
    if (!andyArrives(g, spot, 60, 500)) {
        g.command(moveTo(spot));  // past it: back again
        ASSERT_TRUE(andyArrives(g, spot, 60, 200));
    }
    g.command("[right hand pick up]Fishingrod");
    ASSERT_TRUE(g.frameUntil([&] { return holds(*g.human("Andy"), *rod->fishingrodMesh()); }, 80));
    const int tookAt = g.level().levelTime();
    // Held out ahead and down: standing on the pavilion floor (170 up) the tin's sphere, 50 below
    // its origin, would sweep the height of the fish's capsules (20 + 8 × scale, ±3 × scale).
    g.frame(40);  // the arm back down after the reach
    const auto* tin = LevelScene::find<Fishingtin>(&g.level(), "Fishingtin");
    const wk::Mesh& body = *g.human("Andy")->bodyMesh();
    const glm::dvec3 tinAt = tin->fishingtinMesh()->scenePosition() - body.scenePosition();
    EXPECT_NEAR(tinAt.y + 170 - 50, 25, 6) << "the tin hangs at the fish from the pavilion";
    const glm::dvec3 forward(body.sceneTransform() * glm::dvec4(0, 0, 1, 0));
    EXPECT_GT(glm::dot(tinAt, forward), 150) << "the rod points ahead";

    ASSERT_TRUE(g.game->requestToBeCurrent(0));
    ASSERT_TRUE(g.runUntilLevel("gallery", 2));
    undrawn.emplace(g);
    const std::string script = fileText(g.storyFile("levelscript_1_i.dat"));
    for (const std::string words : {"[set move speed]10", "[move to]", "[right hand pick up]Fishingrod"})
        EXPECT_NE(script.find(words), std::string::npos) << words;

    // The second visit: no input, and Andy takes the rod at the same level time.
    ASSERT_TRUE(g.game->requestToBeCurrent(1));
    ASSERT_TRUE(g.runUntilLevel("childhood", 1));
    undrawn.emplace(g);
    rod = LevelScene::find<Fishingrod>(&g.level(), "Fishingrod");
    ASSERT_TRUE(g.frameUntil([&] { return holds(*g.human("Andy"), *rod->fishingrodMesh()); }, tookAt / 40 + 60));
    EXPECT_NEAR(g.level().levelTime(), tookAt, 400);
}

}  // namespace
