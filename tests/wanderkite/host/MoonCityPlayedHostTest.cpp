// The moon city played to its goal in the real game on the desktop host under the offscreen
// driver, by words typed into the say screen and keys held only; checks read screenshots, the
// overlay text and the story's score file.

#include "tests/wanderkite/host/PlayedGame.h"

#include "gameobject/Helmet.h"
#include "gameobject/MoonTruck.h"
#include "gameobject/Observatory.h"
#include "gameobject/PrizeCup.h"
#include "level/mooncity/LevelActionMoonCity.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "platform/scene/MaterialSetting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using hostedgame::PlayedGame;
using hostedgame::Undrawn;

struct MoonCity : PlayedGame {
    MoonTruck* truck() { return LevelScene::find<MoonTruck>(&level(), "MoonTruck"); }
    Observatory* observatory(int i) { return LevelScene::find<Observatory>(&level(), LevelActionMoonCity::OBSERVATORY_NAMES[i]); }
    wk::Mesh* truckBody() { return truck()->moontruckMesh(); }
    // The truck's heading in the ground plane, in degrees from +z towards +x.
    double heading() {
        const glm::dvec3 f(truckBody()->sceneTransform() * glm::dvec4(0, 0, 1, 0));
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Whether the body stands on the truck's deck, riding it.
    bool onDeck(const wk::Mesh& b) {
        const glm::dvec3 p(truckBody()->inverseSceneTransform() * glm::dvec4(b.scenePosition(), 1.0));
        return std::abs(p.y - 185) < 4 && std::abs(p.x) < 140 && std::abs(p.z) < 300;
    }
    // Andy3_OP walked on the deck to a spot (x, z in the truck's own frame), last step towards
    // the console ahead of it, his arms let down.
    bool stepTo(const char* name, glm::dvec2 spot) {
        const auto scene = [&](double z) {
            return glm::dvec3(truckBody()->sceneTransform() * glm::dvec4(spot.x, 185, z, 1.0));
        };
        if (!walk(name, scene(spot.y + 80), 8, 200) || !walk(name, scene(spot.y), 6, 200)) return false;
        command("[reset]");
        frame(10);
        return true;
    }
    void key(SDL_Keycode sym, bool want) {
        bool& held = held_[sym == SDLK_w ? 0 : sym == SDLK_j ? 1 : sym == SDLK_l ? 2 : 3];
        if (held == want) return;
        sdlevents::key(want ? SDL_KEYDOWN : SDL_KEYUP, sym);
        held = want;
    }
    // The controlled truck steered by held keys towards a point until it is within `near` of it
    // or `done` holds; keys stay held. Whether it got there (or done).
    // The 3D view is drawn only for the frame after.
    template <class Done>
    bool drive(const glm::dvec3& to, double near, Done&& done, int frames) {
        bool bThere = false;
        {
            const Undrawn undrawn(*this);
            bThere = steer(to, near, done, frames);
        }
        frame();
        return bThere;
    }
    template <class Done>
    bool steer(const glm::dvec3& to, double near, Done&& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            const glm::dvec3 p = truckBody()->scenePosition();
            if (std::hypot(to.x - p.x, to.z - p.z) < near) return true;
            double error = glm::degrees(std::atan2(to.x - p.x, to.z - p.z)) - heading();
            while (error > 180) error -= 360;
            while (error < -180) error += 360;
            key(SDLK_w, true);
            // Faster while the player holds I, up to 50.
            key(SDLK_i, truck()->playerMovementController()->maxMoveVelocity() < 50);
            key(SDLK_j, error < -4);
            key(SDLK_l, error > 4);
            frame();
        }
        return done();
    }
    // All keys up and frames until the truck stands.
    void brake() {
        key(SDLK_w, false);
        key(SDLK_j, false);
        key(SDLK_l, false);
        key(SDLK_i, false);
        const Undrawn undrawn(*this);
        glm::dvec3 last = truckBody()->scenePosition();
        for (int i = 0; i < 200; ++i) {
            frame();
            const glm::dvec3 p = truckBody()->scenePosition();
            if (glm::distance(p, last) < 0.01) return;
            last = p;
        }
    }
    // Pixels within r of a stage point whose red stands well above green and blue.
    static int reddish(const wk::Image& shot, const glm::dvec3& p, int r) {
        int n = 0;
        for (int y = static_cast<int>(p.y) - r; y <= static_cast<int>(p.y) + r; ++y)
            for (int x = static_cast<int>(p.x) - r; x <= static_cast<int>(p.x) + r; ++x)
                if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height()) {
                    const int c = static_cast<int>(shot.getPixel(x, y) & 0xFFFFFF);
                    const int red = c >> 16, green = (c >> 8) & 255, blue = c & 255;
                    n += red > green + 80 && red > blue + 80;
                }
        return n;
    }
    bool held_[4] = {};
};

// Andy3_OP puts the helmet on and, standing at home where the truck stands on the moon, its
// button lands him on the truck's deck. At the console his hands switch the work ball and the
// drive on; in control of the truck, held keys drive it until the ball is red and on into an
// observatory's power point, four times. Home again by the helmet, he takes the cup that shows
// with Jack, and the level is won.
TEST(MoonCityPlayedOnTheHost, TheTrucksRedBallOpensTheFourObservatoriesAndAndy3TakesTheCup) {
    MoonCity g;
    ASSERT_TRUE(g.enterByWords(5, "mooncity"));
    const int scoreBefore = g.storedScore();
    HumanPlayer* andy = g.human("Andy3_OP");
    auto* helmet = LevelScene::find<Helmet>(&g.level(), "Helmet");
    auto* cup = LevelScene::find<PrizeCup>(&g.level(), "Cup");
    ASSERT_TRUE(andy && helmet && cup && g.truck() && g.human("Jack"));
    MoonTruck& truck = *g.truck();
    wk::Mesh* body = andy->bodyMesh();
    wk::Mesh* ball = truck.moontruckworkballMesh();

    g.command("[control]Andy3_OP");
    g.command("[stand]");
    g.frame(10);
    ASSERT_TRUE(g.walk("Andy3_OP", {1904, 0, -268}, 6, 300)) << "at the chair";
    g.command("[right hand pick up]Helmet");
    g.frame(60);
    g.command("[move joint by]RHand,0,60,0");
    g.frame(10);
    ASSERT_EQ(helmet->helmetMesh()->parentJoint(), HumanSkeletonConst::SKELETONID_HEAD) << "worn";
    ASSERT_TRUE(g.walk("Andy3_OP", {560, 0, 40}, 6, 600));
    g.command("[reset]");
    g.frame(5);
    const glm::dvec3 home = body->scenePosition();
    ASSERT_TRUE(g.press("Andy3_OP", *helmet->transferButton()));
    g.frame(3);
    ASSERT_TRUE(g.onDeck(*body)) << "landed on the truck's deck";

    for (int i = 0; i < 4; ++i) {
        // At the console, a hand on the work button, then on the drive button; the truck stands
        // while he steps between them.
        if (i > 0) {
            g.command("[reset]");
            g.frame(5);
            ASSERT_TRUE(g.press("Andy3_OP", *truck.driveButton())) << i;
            ASSERT_FALSE(truck.bDrive) << i;
        }
        ASSERT_TRUE(g.stepTo("Andy3_OP", {-25, -20})) << i;
        ASSERT_TRUE(g.press("Andy3_OP", *truck.workButton())) << i;
        ASSERT_TRUE(truck.bWork && ball->visible()) << i;
        EXPECT_EQ(ball->scale().x, 16.0) << "a new ball";
        ASSERT_TRUE(g.stepTo("Andy3_OP", {25, -20})) << i;
        ASSERT_TRUE(g.press("Andy3_OP", *truck.driveButton())) << i;
        ASSERT_TRUE(truck.bDrive && truck.moontruckemitterMesh()->visible()) << i;
        g.command("[control]MoonTruck");
        ASSERT_EQ(g.spirit().ref_ControlFGOName(), "MoonTruck");

        // Back and forth on the near side of its power point until the ball is full.
        Observatory& o = *g.observatory(i);
        const glm::dvec3 power = o.observatoryPowerCollision()->sceneCentre();
        const double side = power.z > 0 ? -1.0 : 1.0;
        const glm::dvec3 approach = power + glm::dvec3(0, 0, 3000 * side);
        const glm::dvec3 away = approach + glm::dvec3(0, 0, 6000 * side);
        const auto full = [&] { return truck.workballSetting()->colorTransform.redOffset == 128.0; };
        // The first time, a look at the ball just before it is full and once it is.
        const auto nearlyFull = [&] { return full() || (i == 0 && ball->scale().x > 250); };
        for (int leg = 0; leg < 12 && !nearlyFull(); ++leg) g.drive(leg % 2 ? away : approach, 300, nearlyFull, 400);
        const auto grown = g.host->captureFrame();
        const glm::dvec3 grownAt = g.onStage(*ball);
        for (int leg = 0; leg < 12 && !full(); ++leg) g.drive(leg % 2 ? away : approach, 300, full, 400);
        ASSERT_TRUE(full()) << i;
        EXPECT_TRUE(g.onDeck(*body)) << "he rides along";
        if (i == 0) {
            const auto shot = g.host->captureFrame();
            EXPECT_GT(g.coverage(*ball), 1500) << "the full ball ahead of the truck";
            EXPECT_GT(MoonCity::reddish(*shot, g.onStage(*ball), 40), MoonCity::reddish(*grown, grownAt, 40) + 150)
                << "the full ball red";
        }
        g.drive(approach, 300, [] { return false; }, 400);
        ASSERT_TRUE(g.drive(power, 0, [&] { return o.bOpened; }, 400)) << i;
        EXPECT_FALSE(ball->visible()) << "the ball spent";
        g.brake();
        g.command("[control]Andy3_OP");
        EXPECT_EQ(cup->prizecupMesh()->visible(), i == 3) << i;
    }

    // Home again where he pressed; from his own view point the cup and Jack show.
    g.command("[reset]");
    g.frame(5);
    ASSERT_TRUE(g.press("Andy3_OP", *helmet->transferButton()));
    g.frame(3);
    EXPECT_LT(glm::distance(body->scenePosition(), home), 20) << "back home";
    EXPECT_LT(body->scenePosition().y, 100);
    g.command("[switch view]");
    g.frame(5);
    // (Hidden for a frame the level shows the cup again at once: look for its gold instead.)
    const glm::dvec3 cupAt = g.onStage(*cup->prizecupMesh());
    ASSERT_TRUE(PlayedGame::inView(cupAt, 12));
    EXPECT_GT(g.count(*g.host->captureFrame(), cupAt.x - 12, cupAt.y - 12, cupAt.x + 12, cupAt.y + 12,
                      [](std::uint32_t c) { return (c >> 16) > 140 && ((c >> 8) & 255) > 90 && (c & 255) < 90; }),
              40)
        << "the cup";
    EXPECT_GT(g.coverage(*g.human("Jack")->bodyMesh()), 1000) << "Jack";
    ASSERT_TRUE(g.walk("Andy3_OP", {460, 0, 80}, 10, 300));
    g.command("[right hand pick up]Cup");
    ASSERT_TRUE(g.frameUntil([&] { return g.winAction()->bWon(); }, 200));
    EXPECT_EQ(cup->prizecupMesh()->parent(), body);
    g.expectWinThenGallery(scoreBefore + 10);
}

}  // namespace
