#include "HumanPlayerTestSupport.h"

#include "gamepad/GamepadManager.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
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
#include "tests/platform/host/SdlEvents.h"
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
struct HostedJack {
    HostedJack() {
        QORUtils::resetForTest();
        wk::Clock::setRuntimeSource([this] { return now; });
        wk::HostOptions o;
        o.headless = true;
        o.width = 800;
        o.height = 480;
        host = std::make_unique<wk::Host>(o);
        jw = std::make_unique<JackWorld>(&host->stage());
        terrain = static_cast<GameTerrain*>(level().gameObjectManager()->registerThenBirth(std::make_unique<SlopeTerrain>(&level())));
        jack = &jw->jack("Jack");
        jack->bodyMesh()->setPosition({1024, terrain->getHeightAt(1024, 1024), 1024});
        camera().setPosition({1024, 150, 700});
        frame();
    }
    ~HostedJack() {
        jw.reset();
        wk::Clock::resetSources();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            now += 40;
            host->iterate();
        }
    }
    void click(const glm::dvec3& at) {
        sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(at.x), static_cast<int>(at.y));
        frame();
        sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(at.x), static_cast<int>(at.y));
        frame(2);
    }
    void tapKey(SDL_Keycode sym) {
        sdlevents::key(SDL_KEYDOWN, sym);
        frame();
        sdlevents::key(SDL_KEYUP, sym);
        frame();
    }
    // Words typed into the command (R) or sentence (U) dialog and sent with Enter.
    void say(SDL_Keycode dialog, const char* words) {
        sdlevents::key(SDL_KEYDOWN, dialog);
        frame();
        sdlevents::key(SDL_KEYUP, dialog);
        frame(3);
        ASSERT_TRUE(level().gameSayManager()->bSayUIOpen());
        sdlevents::text(words);
        frame();
        tapKey(SDLK_RETURN);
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

    std::int64_t now = 50000;
    std::unique_ptr<wk::Host> host;
    std::unique_ptr<JackWorld> jw;
    TestJack* jack = nullptr;
    GameTerrain* terrain = nullptr;
};

// Pixels that differ between two shots inside a box.
int differing(const wk::Image& a, const wk::Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width(), x1); ++x)
            n += (a.getPixel(x, y) & 0xFFFFFF) != (b.getPixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return n;
}

// Only SDL events: a click on Jack takes control of him (he holds the spirit's attention, standing
// in front of its camera), a second one attaches, W held 50 renders walks him up the slope with his
// feet on it and changes the picture where he stood, typed "[sit]" seats him, and drags from a
// joint or from the sky.
TEST(HumanPlayerOnTheHost, ClickedControlTapAttachHeldWWalksUpASlopeTypedSitSitsAndDragsMoveAJoint) {
    HostedJack h;
    ASSERT_TRUE(h.jw->bLoaded);
    ASSERT_EQ(h.spirit().ref_AttentionFGOName(), "Jack");
    h.click(h.jointOnStage(4));
    ASSERT_EQ(h.spirit().ref_ControlFGOName(), "Jack");
    h.click(h.jointOnStage(4));
    ASSERT_EQ(h.jack->humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);

    std::unique_ptr<wk::Image> before = h.host->captureFrame();
    const glm::dvec3 hipBefore = h.jointOnStage(1);
    const glm::dvec3 start = h.jack->bodyMesh()->position();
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
    std::unique_ptr<wk::Image> after = h.host->captureFrame();
    const int x = static_cast<int>(hipBefore.x), y = static_cast<int>(hipBefore.y);
    EXPECT_GT(differing(*before, *after, x - 20, y - 20, x + 20, y + 20), 100);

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

}  // namespace
