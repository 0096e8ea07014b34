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

namespace {

using hostedgame::PlayedGame;

// A later gallery of the run (no tutorial hints over the view).
struct LaterGallery {
    LaterGallery() { LevelActionGallery::setCountForTest(0); }
    ~LaterGallery() { LevelActionGallery::resetCountForTest(); }
};

// The signed horizontal angle in degrees from a body's facing to the direction of a point.
double headingError(const wk::Entity& body, const glm::dvec3& to) {
    const glm::dvec3 forward(body.sceneTransform() * glm::dvec4(0, 0, 1, 0));
    const glm::dvec3 d = to - body.scenePosition();
    return (std::atan2(d.x, d.z) - std::atan2(forward.x, forward.z)) * 180.0 / M_PI;
}

double wrapped(double degrees) { return std::remainder(degrees, 360.0); }

// Jack walked with held keys towards a point: A or D held while he faces away from it, W while
// he faces it, until `done` (looked at after every frame).
template <class Done>
bool walkJack(PlayedGame& g, HumanPlayer& jack, const glm::dvec3& to, Done&& done, int maxFrames) {
    // Which of A and D turns towards positive angles is learnt from the first turn.
    SDL_Keycode towardsPositive = SDLK_a;
    GameLevel* const gallery = &g.level();
    // A board took him into its level.
    const auto bEntered = [&] { return g.game->levelRequestToBeCurrent() || &g.level() != gallery; };
    int frames = 0;
    while (frames < maxFrames && !done()) {
        if (bEntered()) return false;
        const double error = wrapped(headingError(*jack.bodyMesh(), to));
        const bool bTurn = std::abs(error) > 8;
        const SDL_Keycode key =
            !bTurn ? SDLK_w : error > 0 ? towardsPositive : (towardsPositive == SDLK_a ? SDLK_d : SDLK_a);
        sdlevents::key(SDL_KEYDOWN, key);
        for (int i = 0; i < (bTurn ? 3 : 6) && !done() && !bEntered(); ++i, ++frames) g.frame();
        sdlevents::key(SDL_KEYUP, key);
        if (bEntered()) return false;
        g.frame();
        ++frames;
        if (bTurn && std::abs(wrapped(headingError(*jack.bodyMesh(), to))) > std::abs(error) + 0.5)
            towardsPositive = towardsPositive == SDLK_a ? SDLK_d : SDLK_a;
    }
    return done();
}

TEST(LevelGoalsOnTheHost, JackWalkedToTheFirstBoardEntersTheChildhoodScoring10) {
    LaterGallery later;
    PlayedGame g;
    ASSERT_TRUE(g.runUntilLevel("gallery", 3));
    HumanPlayer* jack = g.human("Jack");
    ASSERT_NE(jack, nullptr);
    // Clicks on Jack: his attention, then control, then attached so that the keys walk him.
    for (int i = 0; i < 4 && jack->humanPlayerInputHandler()->controlMode() != IHumanPlayerInputHandler::CONTROLMODE_ATTACH;
         ++i) {
        const glm::dvec3 at = g.jointOnStage(*jack, 3);
        g.click(at.x, at.y);
    }
    ASSERT_EQ(g.spirit().ref_ControlFGOName(), "Jack");
    ASSERT_EQ(jack->humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);

    // A drag across the floor turns the view round Jack until it looks past him at the board.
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
    const int plain = g.coverage(*board);
    ASSERT_TRUE(walkJack(g, *jack, centre, [&] { return board->scale().x > 1.5; }, 300)) << distance();
    const int enlarged = g.coverage(*board);
    EXPECT_GT(enlarged, 3 * plain) << enlarged << " against " << plain;

    // On into the board: +10 and the childhood.
    // The walk ends when the board takes him (Jack goes with the gallery).
    GameLevel* const galleryLevel = &g.level();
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

// Frames until Andy has gone to a point and stopped there (his move words are done); whether he is within `near` of it.
bool andyArrives(PlayedGame& g, const glm::dvec3& to, double near, int maxFrames) {
    HumanPlayer* andy = g.human("Andy");
    const auto away = [&] {
        const glm::dvec3 p = andy->bodyMesh()->scenePosition();
        return std::hypot(p.x - to.x, p.z - to.z);
    };
    const auto moving = [&] {
        const std::string* w = andy->humanPlayerInputHandler()->keepOnWords();
        return w && w->find("[move to]") != std::string::npos;
    };
    g.frameUntil([&] { return !moving(); }, maxFrames);
    return away() < near;
}

std::string moveTo(const glm::dvec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "[move to]%.0f,%.0f,%.0f", p.x, p.y, p.z);
    return text;
}

bool holds(HumanPlayer& h, wk::Entity& e) {
    for (const wk::SceneNode* n = e.parent(); n; n = n->parent())
        if (n == h.bodyMesh()) return true;
    return false;
}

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

    ASSERT_TRUE(g.game->requestToBeCurrent(0));
    ASSERT_TRUE(g.runUntilLevel("gallery", 2));
    const std::string script = fileText(g.storyFile("levelscript_1_i.dat"));
    for (const std::string words : {"[set move speed]10", "[move to]", "[right hand pick up]Fishingrod"})
        EXPECT_NE(script.find(words), std::string::npos) << words;

    // The second visit: no input, and Andy takes the rod at the same level time.
    ASSERT_TRUE(g.game->requestToBeCurrent(1));
    ASSERT_TRUE(g.runUntilLevel("childhood", 1));
    rod = LevelScene::find<Fishingrod>(&g.level(), "Fishingrod");
    ASSERT_TRUE(g.frameUntil([&] { return holds(*g.human("Andy"), *rod->fishingrodMesh()); }, tookAt / 40 + 60));
    EXPECT_NEAR(g.level().levelTime(), tookAt, 400);
}

}  // namespace
