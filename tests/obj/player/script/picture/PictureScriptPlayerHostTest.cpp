#include "tests/build/BuildTestSupport.h"

#include "gamepad/GamepadManager.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/script/picture/PictureScriptPlayer.h"
#include "platform/core/Clock.h"
#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Mesh.h"
#include "say/GameSayManager.h"
#include "say/GameSayUI.h"
#include "tests/obj/player/spirit/SpiritWorld.h"
#include "tests/game/HostedTestGame.h"
#include "utils/QORUtils.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// A level with the shared element, the real spirit player and the real script manager.
class PictureHostLevel : public GameLevel {
public:
    PictureHostLevel(MainGame* game, int index, CallLog* log)
        : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
        gameObjectManager()->registerObject(std::make_unique<TestSpirit>(this));
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};

class PictureHostGame : public TestGame {
public:
    explicit PictureHostGame(CallLog* log) : TestGame(log), log_(log) { gameSupport_ = std::make_unique<PictureSupport>(this); }
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<PictureHostLevel>(this, index, log_);
    }

protected:
    std::unique_ptr<GamepadManager> createGamepadManager() override { return std::make_unique<GamepadManager>(this); }

private:
    CallLog* log_;
};

constexpr std::uint32_t kBackground = 0x203040;
// A 200 x 200 picture: at 600 ahead of the camera it covers about 140 x 140 pixels.
constexpr const char* kLine = "PlanePictureScriptPlayer_SamplePPic1;ob1;;;0;0;0;0;0;0;200;200;1;0;0;0;";

// The game on the desktop host under the offscreen driver; keys and words go in as SDL events.
struct HostedPicture : hosttest::HostedTestGame<PictureHostGame> {
    HostedPicture() : HostedTestGame(800, 480, 50000) {
        QORUtils::resetForTest();
        for (int k = 1; k <= 18; ++k)
            game.store().putBytes("default", "t_samplepic" + std::to_string(k) + ".png", pngOf(0xFF0000FFu));
        place();
        level().setBackgroundColor(kBackground);
    }
    void runToFirstRender(const GameLevel* old) {
        HostedTestGame::runToFirstRender(old);
        level().setBackgroundColor(kBackground);
    }
    // U, the words and Enter, as a player types a sentence.
    void sayTyped(const char* words) {
        tap(SDLK_u);
        ASSERT_TRUE(level().gameSayManager()->bSayUIOpen());
        // The field keeps the last sentence: start from an empty one.
        level().gameSayManager()->gameSayUI()->sayTextInput.setText("");
        sdlevents::text(words);
        frame();
        sdlevents::key(SDL_KEYDOWN, SDLK_RETURN);
        sdlevents::key(SDL_KEYUP, SDLK_RETURN);
        frame(2);
        ASSERT_FALSE(level().gameSayManager()->bSayUIOpen());
    }

    GameObjectManager& registry() { return *level().gameObjectManager(); }
    GameScriptManager& scripts() { return *level().gameScriptManager(); }
    SpiritPlayer& spirit() { return *registry().getSpiritPlayer(); }
    PictureScriptPlayer* picture() { return dynamic_cast<PictureScriptPlayer*>(registry().findByName("ob1")); }
    PictureScriptPlayer* build() {
        const GameBuildClassTable::BuildClass* c = GameBuildClassTable::find(GameBuildScript::getBuildClassAlias(kLine));
        if (!c) return nullptr;
        scripts().levelBuildScript().buildScript_v.push_back(kLine);
        return dynamic_cast<PictureScriptPlayer*>(c->build(c->buildObject(kLine, &level()), kLine));
    }
    void control(PictureScriptPlayer* p) {
        spirit().setRef_ControlFGOName(p ? p->uniqueName() : std::string());
        for (GameObject* o : registry().registrationOrder())
            if (auto* f = dynamic_cast<FocusableGameObject*>(o)) f->notifyCheckFocusUsage();
    }
    // Pixels of the last frame's 3D view off the background colour, between the quick-word bar
    // at the top and the status line at the bottom: the picture (and its banner when it speaks).
    int drawnPixels() {
        std::unique_ptr<wk::Image> shot = host->captureFrame();
        int n = 0;
        for (int y = 60; y < shot->height() - 30; ++y)
            for (int x = 0; x < shot->width(); ++x) n += (shot->getPixel(x, y) & 0xFFFFFF) != kBackground ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(PictureScriptPlayerOnTheHost, HeldKeysAndTypedWordsAreShownAndReplayedOnTheNextVisit) {
    HostedPicture h;
    PictureScriptPlayer* p = h.build();
    ASSERT_NE(p, nullptr);
    // Set the picture ahead of the camera.
    wk::Camera* camera = h.spirit().camera();
    ASSERT_NE(camera, nullptr);
    const glm::dvec3 ahead = camera->scenePosition() + glm::dvec3(camera->sceneTransform() * glm::dvec4(0, 0, 600, 0));
    p->bgoEntity()->setPosition(ahead);
    h.frame();
    const int still = h.drawnPixels();
    ASSERT_GT(still, 10000);
    h.control(p);
    h.sayTyped("[fly]");
    h.frame();
    EXPECT_EQ(p->playerMovementController()->mode(), ScriptPlayerMovementController::MODE_FLY);

    // W held: the picture moves from tick to tick, and the camera follows the controlled picture,
    // so it keeps its size on screen.
    const glm::dvec3 start = p->bgoEntity()->position();
    sdlevents::key(SDL_KEYDOWN, SDLK_w);
    std::vector<int> times;
    std::vector<glm::dvec3> first;
    for (int i = 0; i < 12; ++i) {
        h.frame();
        times.push_back(h.level().levelTime());
        first.push_back(p->bgoEntity()->position());
        EXPECT_NEAR(h.drawnPixels(), still, still / 50) << i;
    }
    sdlevents::key(SDL_KEYUP, SDLK_w);
    h.frame(3);
    EXPECT_GT(glm::length(first.back() - start), 50.0) << "the held key moves it";

    // Typed plain words appear in its banner.
    h.sayTyped("Hello there");
    EXPECT_EQ(p->scriptPlayerSayOutHandler()->getSayingWords(), "Hello there");
    h.frame(50);
    EXPECT_TRUE(p->scriptPlayerSayOutHandler()->saySprite3D()->visible());

    // Leave with the picture back where it was built, and come again.
    h.control(nullptr);
    h.frame();
    p->bgoEntity()->setPosition(start);
    ASSERT_TRUE(h.scripts().saveBuildScript());
    ASSERT_TRUE(h.scripts().saveInputScript());
    GameLevel* old = &h.level();
    h.game.requestToBeCurrent(h.level().currentIndex(), {}, false);
    h.runToFirstRender(old);
    PictureScriptPlayer* again = h.picture();
    ASSERT_NE(again, nullptr);
    again->bgoEntity()->setPosition(start);
    for (int i = 0; i < 400 && h.level().levelTime() + 40 < times.front(); ++i) h.frame();
    // The replay moves it the same way; no one controls it now, so the still camera sees it fly
    // away and shrink on screen frame by frame.
    std::vector<int> drawn;
    for (std::size_t i = 0; i < times.size(); ++i) {
        h.frame();
        ASSERT_EQ(h.level().levelTime(), times[i]);
        EXPECT_NEAR(glm::length(again->bgoEntity()->position() - first[i]), 0.0, 1e-9) << i;
        drawn.push_back(h.drawnPixels());
        if (i > 0) {
            EXPECT_LE(drawn[i], drawn[i - 1]) << i;
        }
    }
    ASSERT_GT(drawn.front(), 10000);
    const double near = first.front().z, far = first.back().z;
    EXPECT_NEAR(static_cast<double>(drawn.back()) / drawn.front(), (near * near) / (far * far), 0.05);
    EXPECT_EQ(again->playerMovementController()->mode(), ScriptPlayerMovementController::MODE_FLY);
}
