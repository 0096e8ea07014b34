#include "obj/player/spirit/SpiritPlayer.h"

#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "platform/scene/Mesh.h"
#include "say/GameSayUI.h"
#include "tests/obj/player/spirit/SpiritWorld.h"
#include "tests/game/HostedTestGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr std::uint32_t kBackground = 0x203040;

// A level with the test cube 1000 units ahead, on the desktop host under the offscreen driver;
// every input goes in as an SDL event.
struct HostedSpirit : hosttest::HostedTestGame<SpiritGame> {
    HostedSpirit() : HostedTestGame(800, 480, 50000) {
        QORUtils::resetForTest();
        place();
        level().setBackgroundColor(kBackground);
        auto owned = std::make_unique<ScriptPlayerTestCube>("cube", &level(), "Cubey");
        owned->startPosition = {0, 0, 1000};
        cube = static_cast<ScriptPlayerTestCube*>(level().gameObjectManager()->registerThenBirth(std::move(owned)));
    }

    SpiritPlayer& spirit() { return *level().gameObjectManager()->getSpiritPlayer(); }
    wk::Camera& camera() { return *spirit().camera(); }
    GOCommonElement& common() { return *static_cast<GOCommonElement*>(level().gameObjectManager()->getGOCommonElement()); }
    std::string message() { return game.gameInfoManager()->messageTextField()->text(); }
    // The cube's centre in stage pixels.
    glm::dvec3 cubeOnStage() {
        return camera().projectToStage(cube->mesh()->scenePosition(), wk::ViewRect{0, 0, 800, 480});
    }
    // Pixels of the last frame that pass the test.
    // Pixels of the last frame above stage row maxY (all rows by default) that pass the test.
    int countPixels(const std::function<bool(std::uint32_t)>& test, int maxY = 1 << 30) {
        std::unique_ptr<wk::Image> shot = host->captureFrame();
        int n = 0;
        for (int y = 0; y < std::min(shot->height(), maxY); ++y)
            for (int x = 0; x < shot->width(); ++x) n += test(shot->getPixel(x, y) & 0xFFFFFF) ? 1 : 0;
        return n;
    }
    // The cube is orange.
    int cubePixels() {
        return countPixels([](std::uint32_t c) {
            const int r = c >> 16, g = (c >> 8) & 255, b = c & 255;
            return r > 160 && g > 60 && g < 170 && b < 80;
        });
    }
    int whitePixels(int maxY = 1 << 30) {
        return countPixels([](std::uint32_t c) { return (c >> 16) > 170 && ((c >> 8) & 255) > 170 && (c & 255) > 170; },
                           maxY);
    }
    // Whether a tag's bitmap holds fully opaque text of that colour.
    static bool inked(const wk::Image* label, std::uint32_t rgb) {
        for (int y = 0; label && y < label->height(); ++y)
            for (int x = 0; x < label->width(); ++x)
                if (label->getPixel32(x, y) == (0xFF000000u | rgb)) return true;
        return false;
    }
    // The stage row of the cube's top face.
    int cubeTopOnStage() {
        const glm::dvec3 top = cube->mesh()->scenePosition() + glm::dvec3(0, ScriptPlayerTestCube::SIZE / 2, 0);
        return static_cast<int>(camera().projectToStage(top, wk::ViewRect{0, 0, 800, 480}).y);
    }

    ScriptPlayerTestCube* cube = nullptr;
};

TEST(SpiritOnTheHost, KeysClicksDragsAndWordsFromSdlEventsDriveTheCameraTheRolesAndTheBanner) {
    HostedSpirit h;
    h.frame();
    const int farPixels = h.cubePixels();
    ASSERT_GT(farPixels, 0);
    EXPECT_EQ(h.spirit().ref_AttentionFGOName(), "");  // 1000 ahead: out of reach

    // W: 40 units a tick, the cube grows; within 512 the attention falls on it.
    sdlevents::key(SDL_KEYDOWN, SDLK_w);
    h.frame();
    const double z0 = h.camera().position().z;
    h.frame();
    EXPECT_NEAR(h.camera().position().z - z0, 40, 1e-9);
    while (h.camera().position().z < 1000 - 511) h.frame();
    sdlevents::key(SDL_KEYUP, SDLK_w);
    h.frame(2);
    const double z = h.camera().position().z;
    EXPECT_GT(z, 488);
    EXPECT_LT(z, 600);
    EXPECT_GT(h.cubePixels(), farPixels * 2);
    EXPECT_EQ(h.spirit().ref_AttentionFGOName(), "cube");
    EXPECT_EQ(h.common().labelAttention()->parent(), h.cube->mesh());
    EXPECT_TRUE(h.inked(h.common().labelImage(h.common().labelAttention()), 0xFFFFFF));
    EXPECT_EQ(h.message(), "Attention Cubey");

    // A click on the attention target asks to control it.
    const glm::dvec3 at = h.cubeOnStage();
    sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(at.x), static_cast<int>(at.y));
    h.frame();
    sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(at.x), static_cast<int>(at.y));
    h.frame(2);
    EXPECT_EQ(h.spirit().ref_ControlFGOName(), "cube");
    EXPECT_EQ(h.spirit().ref_AttentionFGOName(), "");
    EXPECT_EQ(h.common().labelControl()->parent(), h.cube->mesh());
    EXPECT_TRUE(h.inked(h.common().labelImage(h.common().labelControl()), 0x00FF00));
    EXPECT_EQ(h.message(), "Control Cubey");

    // L: the cube declines the keys, the camera turns 3.6 degrees a tick.
    sdlevents::key(SDL_KEYDOWN, SDLK_l);
    h.frame();
    const double yaw0 = h.camera().rotation().y;
    h.frame();
    EXPECT_NEAR(h.camera().rotation().y - yaw0, 3.6, 1e-9);
    sdlevents::key(SDL_KEYUP, SDLK_l);
    h.frame();

    // A sideways drag orbits the camera around the controlled cube at the same distance.
    const double distance = glm::length(h.camera().scenePosition() - h.cube->mesh()->scenePosition());
    const glm::dvec3 before = h.camera().scenePosition();
    sdlevents::button(SDL_MOUSEBUTTONDOWN, 300, 300);
    h.frame();
    h.frame(10);  // held past a click's length: the press point anchors the drag
    for (int x = 320; x <= 400; x += 20) {
        sdlevents::drag(x, 300);
        h.frame();
    }
    sdlevents::button(SDL_MOUSEBUTTONUP, 400, 300);
    h.frame();
    EXPECT_GT(glm::length(h.camera().scenePosition() - before), 50);
    EXPECT_NEAR(glm::length(h.camera().scenePosition() - h.cube->mesh()->scenePosition()), distance, 1e-6);
    const glm::dvec3 facing = glm::normalize(glm::dvec3(h.camera().sceneTransform() * glm::dvec4(0, 0, 1, 0)));
    const glm::dvec3 toCube = glm::normalize(h.cube->mesh()->scenePosition() - h.camera().scenePosition());
    EXPECT_GT(glm::dot(facing, toCube), 0.9999);

    // U: the sentence dialog; typed words and Enter reach the cube's banner.
    const int whiteBefore = h.whitePixels(h.cubeTopOnStage());
    h.tap(SDLK_u);
    ASSERT_TRUE(h.level().gameSayManager()->bSayUIOpen());
    EXPECT_EQ(h.level().gameSayManager()->gameSayUI()->tipList.length(), 2);
    sdlevents::text("Hello over there");
    h.frame();
    sdlevents::key(SDL_KEYDOWN, SDLK_RETURN);
    sdlevents::key(SDL_KEYUP, SDLK_RETURN);
    h.frame(2);
    EXPECT_FALSE(h.level().gameSayManager()->bSayUIOpen());
    EXPECT_EQ(h.cube->banner().getSayingWords(), "Hello over there");
    h.frame(100);  // holding in the middle of the strip
    EXPECT_TRUE(h.cube->banner().saySprite3D()->visible());
    // White text above the cube.
    EXPECT_GT(h.whitePixels(h.cubeTopOnStage()), whiteBefore + 20);
    h.frame(100);
    EXPECT_FALSE(h.cube->banner().saySprite3D()->visible());
    EXPECT_LE(h.whitePixels(h.cubeTopOnStage()), whiteBefore + 5);
}

}  // namespace
