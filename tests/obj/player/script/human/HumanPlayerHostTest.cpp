#include "HostShots.h"
#include "HumanPlayerTestSupport.h"

#include "gamepad/GamepadManager.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "gameobject/PrizeCup.h"
#include "obj/player/script/human/HumanPlayerHoldHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "platform/anim/AnimationNode.h"
#include "platform/host/Host.h"
#include "platform/scene/Camera.h"
#include "platform/image/Image.h"
#include "say/GameSayManager.h"
#include "platform/core/Clock.h"
#include "obj/environment/GameTerrain.h"
#include "platform/scene/TerrainMesh.h"
#include "platform/scene/Texture.h"
#include "tests/platform/host/HeadlessHost.h"
#include "utils/QORUtils.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace humantest;

// A green 4096 x 4096 terrain rising 400 along +z, lowered so that its ground is at 0 where Jack
// stands.
class SlopeTerrain : public GameTerrain {
public:
    static constexpr int kSegments = 16;
    explicit SlopeTerrain(GameLevel* level) : GameTerrain(UNIQUE_NAME, level), map_(1, kSegments + 1, false, 0xFF000000u) {
        for (int j = 0; j <= kSegments; ++j)
            map_.setPixel32(0, j, 0xFF000000u | static_cast<std::uint32_t>(std::lround(16777215.0 * j / kSegments)));
    }
    void actOnBirth() override {
        GameTerrain::actOnBirth();
        terrain()->setPosition({1024, -300, 0});
    }
    const wk::Image* getHeightMapData() override { return &map_; }
    wk::Texture* getBaseTexture() override { return green_.get(); }
    std::int32_t getWidth() const override { return 4096; }
    std::int32_t getHeight() const override { return 400; }
    std::int32_t getDepth() const override { return 4096; }
    std::int32_t getSegmentsW() const override { return 1; }
    std::int32_t getSegmentsH() const override { return kSegments; }

private:
    wk::Image map_;
    std::unique_ptr<wk::Texture> green_{wk::Texture::fromBitmap(std::make_shared<wk::Image>(4, 4, false, 0xFF2E7D32u), false)};
};

// Jack on a sloped terrain in front of the spirit's camera, on the desktop host under the
// offscreen driver; every input goes in as an SDL event.
struct HostedJack : hosttest::HeadlessHost {
    HostedJack() : HeadlessHost(800, 480, 50000) {
        QORUtils::resetForTest();
        jw = std::make_unique<JackWorld>(&host->stage());
        terrain = static_cast<GameTerrain*>(level().gameObjectManager()->registerThenBirth(std::make_unique<SlopeTerrain>(&level())));
        jack = &jw->jack("Jack");
        jack->bodyMesh()->setPosition({1024, terrain->getHeightAt(1024, 1024), 1024});
        camera().setPosition({1024, 150, 700});
        frame();
    }
    ~HostedJack() { jw.reset(); }
    void click(const glm::dvec3& at) { HeadlessHost::click(at.x, at.y); }
    // Words typed into the command (R) or sentence (U) dialog and sent with Enter.
    // With bErase the words left in the field from before go first.
    void say(SDL_Keycode dialog, const char* words, bool bErase = false) {
        sdlevents::key(SDL_KEYDOWN, dialog);
        frame();
        sdlevents::key(SDL_KEYUP, dialog);
        frame(3);
        ASSERT_TRUE(level().gameSayManager()->bSayUIOpen());
        for (int i = 0; bErase && i < 16; ++i) tap(SDLK_BACKSPACE);
        sdlevents::text(words);
        frame();
        tap(SDLK_RETURN);
        frame();
    }
    GameLevel& level() { return jw->level(); }
    SpiritPlayer& spirit() { return *level().gameObjectManager()->getSpiritPlayer(); }
    wk::Camera& camera() { return *spirit().camera(); }
    // A joint's centre in stage pixels.
    glm::dvec3 jointOnStage(int joint) {
        glm::dvec3 scene(0.0);
        jack->skeletonAnimator()->getSceneSkeletonTranslation(joint, *jack->bodyMesh(), scene);
        return camera().projectToStage(scene, wk::ViewRect{0, 0, 800, 480});
    }

    std::unique_ptr<JackWorld> jw;
    TestJack* jack = nullptr;
    GameTerrain* terrain = nullptr;
};

// Only SDL events: a click on Jack takes control of him (he holds the spirit's attention, standing
// in front of its camera), a second one attaches, W held 50 renders walks him up the slope with his
// feet on it and the camera riding on him, typed "[sit]" seats him, and drags from a joint or from
// the sky.
TEST(HumanPlayerOnTheHost, ClickedControlTapAttachHeldWWalksUpASlopeTypedSitSitsAndDragsMoveAJoint) {
    HostedJack h;
    ASSERT_TRUE(h.jw->bLoaded);
    ASSERT_EQ(h.spirit().ref_AttentionFGOName(), "Jack");
    h.click(h.jointOnStage(4));
    ASSERT_EQ(h.spirit().ref_ControlFGOName(), "Jack");
    h.click(h.jointOnStage(4));
    ASSERT_EQ(h.jack->humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);

    // Attached, the camera rides on him: he stays where he was on the screen.
    ASSERT_EQ(h.camera().parent(), h.jack->bodyMesh());
    const glm::dvec3 hipBefore = h.jointOnStage(1);
    const glm::dvec3 start = h.jack->bodyMesh()->position();
    const glm::dvec3 cameraStart = h.camera().scenePosition();
    sdlevents::key(SDL_KEYDOWN, SDLK_w);
    for (int i = 0; i < 50; ++i) {
        h.frame();
        const glm::dvec3 p = h.jack->bodyMesh()->position();
        EXPECT_NEAR(p.y, h.terrain->getHeightAt(p.x, p.z), 1e-6) << "render " << i;
    }
    sdlevents::key(SDL_KEYUP, SDLK_w);
    h.frame(2);
    const double hip = h.jack->hipLength();
    EXPECT_GT(h.jack->bodyMesh()->position().z - start.z, 4 * hip);
    EXPECT_GT(h.jack->bodyMesh()->position().y - start.y, 0.3 * hip) << "he walked uphill";
    const glm::dvec3 moved = h.jack->bodyMesh()->position() - start;
    const glm::dvec3 cameraMoved = h.camera().scenePosition() - cameraStart;
    EXPECT_NEAR(glm::length(cameraMoved - moved), 0.0, 1e-6);
    EXPECT_NEAR(h.jointOnStage(1).x, hipBefore.x, 2.0);

    glm::dvec3 standingHip;
    h.jack->skeletonAnimator()->getJointModelPosition(1, standingHip);
    h.say(SDLK_u, "[sit]");
    EXPECT_EQ(h.jack->humanPlayerInputHandler()->idleOnWords(), "[sit]");
    h.frame(30);
    EXPECT_EQ(h.jack->skeletonAnimator()->getBaseClip()->name(), "anim_human_siting");
    glm::dvec3 seatedHip;
    h.jack->skeletonAnimator()->getJointModelPosition(1, seatedHip);
    EXPECT_LT(seatedHip.y, standingHip.y);

    // A drag from the left shoulder moves it on every move; one from the sky declines.
    const auto dragFrom = [&](const glm::dvec3& at) {
        const int x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
        sdlevents::button(SDL_MOUSEBUTTONDOWN, x0, y0);
        h.frame(11);  // held past a click's length
        std::vector<std::string> words;
        for (int dx = 10; dx <= 40; dx += 10) {
            sdlevents::drag(x0 + dx, y0);
            h.frame();
            const std::string* w = h.level().gameSayManager()->inputWords();
            words.push_back(w ? *w : "");
        }
        sdlevents::button(SDL_MOUSEBUTTONUP, x0 + 40, y0);
        h.frame(2);
        return words;
    };
    for (const std::string& w : dragFrom(h.jointOnStage(4))) EXPECT_EQ(w.rfind("[move joint by]LShoulder,", 0), 0u) << w;
    for (const std::string& w : dragFrom({50, 50, 0})) EXPECT_EQ(w.find("[move joint by]"), std::string::npos) << w;
}

// Typed plain words show the banner, and the face's drawn lower lip opens and closes in 240 ms
// cycles (six renders) while the banner speaks, dropping the chin on screen, then rests closed.
TEST(HumanPlayerOnTheHost, TypedHelloShowsTheBannerAndMovesTheMouth) {
    HostedJack h;
    ASSERT_TRUE(h.jw->bLoaded);
    h.say(SDLK_r, "[control]Jack");
    ASSERT_EQ(h.spirit().ref_ControlFGOName(), "Jack");
    const HumanPlayerFaceHandler& face = *h.jack->humanPlayerFaceHandler();
    const float closed = face.faceGeometry()->part(0).positions[1].y;
    const auto lip = [&] { return face.faceMesh()->geometry()->part(0).positions[1].y; };
    EXPECT_EQ(lip(), closed);
    // The camera close in front of his face, looking at it.
    glm::dvec3 head;
    h.jack->skeletonAnimator()->getSceneSkeletonTranslation(13, *h.jack->bodyMesh(), head);
    h.camera().setPosition(head + glm::dvec3(0, 0, 0.8 * h.jack->hipLength()));
    h.camera().lookAt(head);
    h.say(SDLK_u, "Hello", true);
    EXPECT_EQ(h.jack->getSayingWords(), "Hello");
    std::vector<float> lips;
    std::vector<bool> speaking;
    std::unique_ptr<wk::Image> openShot, closedShot, closedAgain;
    const float openLip = closed - 0.04f * static_cast<float>(face.faceMesh()->bounds().max().y - face.faceMesh()->bounds().min().y);
    for (int i = 0; i < 130; ++i) {
        h.frame();
        lips.push_back(lip());
        speaking.push_back(h.jack->humanPlayerSayWordsHandler()->bSpeaking());
        // Shots of the open and the closed mouth while speaking, on screen.
        if (i > 60 && i < 95 && lips.back() < openLip && !openShot) openShot = h.host->captureFrame();
        if (i > 60 && i < 95 && lips.back() == closed) (closedShot ? closedAgain : closedShot) = h.host->captureFrame();
    }
    ASSERT_TRUE(openShot && closedShot && closedAgain);
    const glm::dvec3 chin = h.camera().projectToStage(
        glm::dvec3(face.faceMesh()->sceneTransform() * glm::dvec4(glm::dvec3(face.faceGeometry()->part(0).positions[6]), 1.0)),
        wk::ViewRect{0, 0, 800, 480});
    const auto changedNearChin = [&](const wk::Image& a, const wk::Image& b) {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(chin.y) - 30); y < std::min(a.height(), static_cast<int>(chin.y) + 30); ++y)
            for (int x = std::max(0, static_cast<int>(chin.x) - 30); x < std::min(a.width(), static_cast<int>(chin.x) + 30); ++x)
                n += (a.getPixel(x, y) & 0xFFFFFF) != (b.getPixel(x, y) & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    // The chin drops on screen as the mouth opens; between two closed shots only the idle clip moves.
    const int whenOpen = changedNearChin(*openShot, *closedShot);
    const int whenClosed = changedNearChin(*closedAgain, *closedShot);
    EXPECT_GT(whenOpen, 2 * whenClosed + 50) << whenOpen << " vs " << whenClosed;
    std::size_t spoke = 0;
    while (spoke < speaking.size() && speaking[spoke]) ++spoke;
    ASSERT_GT(spoke, 80u);
    ASSERT_LT(spoke, 110u);
    int open = 0;
    for (std::size_t i = 0; i + 6 < spoke; ++i) {
        EXPECT_FLOAT_EQ(lips[i], lips[i + 6]) << "render " << i;
        open += lips[i] < closed - 1e-3f ? 1 : 0;
    }
    EXPECT_GT(open, static_cast<int>(spoke) / 2);
    for (std::size_t i = spoke + 6; i < lips.size(); ++i) EXPECT_EQ(lips[i], closed) << "render " << i;
}

// Only SDL events: with Jack controlled and attached, a click on a cup beside his left hand makes
// it the attention target, a tap of C has him reach for it, and after the reach the cup hangs on
// his left hand (joint 7) and moves with it while W walks him on.
TEST(HumanPlayerOnTheHost, TappedCPicksUpTheAttendedCupThatThenWalksWithTheHand) {
    HostedJack h;
    ASSERT_TRUE(h.jw->bLoaded);
    for (const char* file : {"g_prizecup.glb", "t_prizecup.png"}) ASSERT_EQ(loadInto(h.jw->w, file), "") << file;
    auto* cup = static_cast<PrizeCup*>(h.level().gameObjectManager()->registerThenBirth(std::make_unique<PrizeCup>("Cup", &h.level())));
    // Beside the left hand, outward and down, clear of the body in the camera's view.
    const double H = h.jack->hipLength();
    glm::dvec3 hand(0.0), hip(0.0);
    h.jack->skeletonAnimator()->getJointModelPosition(7, hand);
    h.jack->skeletonAnimator()->getJointModelPosition(1, hip);
    const double out = hand.x > hip.x ? 1.0 : -1.0;
    const glm::dvec3 at(h.jack->bodyMesh()->sceneTransform() * glm::dvec4(hand + glm::dvec3(out * 0.9 * H, -0.8 * H, 0), 1.0));
    cup->getHoldEntity()->setPosition(at - glm::dvec3(0, 17.5, 0));
    h.frame();
    h.click(h.jointOnStage(4));
    h.click(h.jointOnStage(4));
    ASSERT_EQ(h.jack->humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);
    h.click(h.camera().projectToStage(at, wk::ViewRect{0, 0, 800, 480}));
    ASSERT_EQ(h.spirit().ref_AttentionFGOName(), "Cup");

    h.tap(SDLK_c);
    const std::string* words = h.jack->humanPlayerInputHandler()->keepOnWords();
    ASSERT_TRUE(words);
    ASSERT_EQ(*words, "[left hand pick up]Cup");
    HumanPlayerHoldHandler& hold = *h.jack->humanPlayerHoldHandler();
    for (int i = 0; i < 60 && !hold.bHold(cup, 7); ++i) h.frame();
    ASSERT_TRUE(hold.bHold(cup, 7));
    h.frame(30);

    const auto cupOffHand = [&] {
        glm::dvec3 p(0.0);
        h.jack->skeletonAnimator()->getSceneSkeletonTranslation(7, *h.jack->bodyMesh(), p);
        return cup->getHoldEntity()->scenePosition() - p;
    };
    const glm::dvec3 held = cupOffHand();
    const glm::dvec3 start = cup->getHoldEntity()->scenePosition();
    sdlevents::key(SDL_KEYDOWN, SDLK_w);
    h.frame(30);
    sdlevents::key(SDL_KEYUP, SDLK_w);
    h.frame(2);
    EXPECT_TRUE(hold.bHold(cup, 7));
    EXPECT_GT(glm::length(cup->getHoldEntity()->scenePosition() - start), 2 * H) << "the cup went along";
    // Still in the hand: as far from the hand joint as when taken (the hand swings, the grip stays).
    EXPECT_NEAR(glm::length(cupOffHand()), glm::length(held), 1e-6);
}

}  // namespace
