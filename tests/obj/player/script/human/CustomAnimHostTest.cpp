#include "HostShots.h"
#include "HumanPlayerTestSupport.h"

#include "animators/GameCustomAnimManager.h"
#include "animators/GameCustomAnimUI.h"
#include "core/partition/GamePartition3D.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerAnimationSet.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/core/Clock.h"
#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "platform/scene/Camera.h"
#include "say/GameSayManager.h"
#include "tests/platform/host/HeadlessHost.h"
#include "utils/QORUtils.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace humantest;
using H = HumanSkeletonConst;

constexpr const char* kClipFile = "humanplayer_customanim.dat";

// Jack in front of the spirit's camera; the story's clip file, when given, is in place before
// the level loads its clips, as after a restart on the same store.
struct Story {
    HumanWorld w;
    bool bLoaded = false;
    TestJack* jack = nullptr;

    Story(wk::Stage* stage, const std::vector<std::uint8_t>* clipFile) : w(stage, false) {
        bLoaded = loadHumanAssets(w, "g_jack.glb", nullptr);
        level().installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        level().gameObjectManager()->registerThenBirth(std::make_unique<GOCommonElement>("", &level()));
        if (clipFile) w.game.store().saveObject(wk::Bytes(*clipFile), kClipFile);
        w.bear();
        auto owned = std::make_unique<TestJack>("Jack", &level());
        jack = owned.get();
        level().gameObjectManager()->registerThenBirth(std::move(owned));
        jack->bodyMesh()->setPosition({1024, 0, 1024});
    }
    GameLevel& level() { return w.level(); }
};

struct HostedEditor : hosttest::HeadlessHost {
    HostedEditor() : HeadlessHost(800, 480, 50000) { QORUtils::resetForTest(); }
    ~HostedEditor() { story.reset(); }
    bool start(const std::vector<std::uint8_t>* clipFile) {
        story.reset();
        story = std::make_unique<Story>(&host->stage(), clipFile);
        if (!story->bLoaded) return false;
        camera().setPosition({1024, 150, 700});
        frame(2);
        return true;
    }
    void clickAt(int x, int y) { HeadlessHost::click(x, y); }
    void click(const wk::Node2D& node, double w = 40, double h = 40) {
        const wk::Point2D at = node.localToStage({w / 2, h / 2});
        clickAt(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    void say(SDL_Keycode dialog, const char* words) {
        tap(dialog);
        frame(2);
        ASSERT_TRUE(level().gameSayManager()->bSayUIOpen());
        sdlevents::text(words);
        frame();
        tap(SDLK_RETURN);
        frame();
    }
    // Sends a sentence and follows the right hand over the frames after it: the frame where it
    // came nearest to `to`, with its place and a shot of the screen then.
    struct Nearest {
        double distance = 1e9;
        glm::dvec3 at{0.0};
        std::unique_ptr<wk::Image> shot;
    };
    Nearest sayAndWatchHand(const char* words, const glm::dvec3& to) {
        tap(SDLK_u);
        frame(2);
        // The sentence box comes filled with an offered sentence.
        sdlevents::key(SDL_KEYDOWN, SDLK_END);
        for (int i = 0; i < 40; ++i) sdlevents::key(SDL_KEYDOWN, SDLK_BACKSPACE);
        frame();
        sdlevents::text(words);
        frame();
        sdlevents::key(SDL_KEYDOWN, SDLK_RETURN);
        sdlevents::key(SDL_KEYUP, SDLK_RETURN);
        Nearest best;
        for (int i = 0; i < 12; ++i) {
            frame();
            const glm::dvec3 hand = jointOnStage(HumanSkeletonConst::SKELETONID_RHAND);
            const double d = glm::length(glm::dvec2(hand - to));
            if (d < best.distance) {
                best.distance = d;
                best.at = hand;
                best.shot = host->captureFrame();
            }
        }
        return best;
    }
    GameLevel& level() { return story->level(); }
    TestJack& jack() { return *story->jack; }
    GameCustomAnimManager& editor() { return *level().gameCustomAnimManager(); }
    SpiritPlayer& spirit() { return *level().gameObjectManager()->getSpiritPlayer(); }
    wk::Camera& camera() { return *spirit().camera(); }
    glm::dvec3 jointOnStage(int joint) {
        glm::dvec3 scene(0.0);
        jack().skeletonAnimator()->getSceneSkeletonTranslation(joint, *jack().bodyMesh(), scene);
        return camera().projectToStage(scene, wk::ViewRect{0, 0, 800, 480});
    }
    std::vector<std::string> clipNames() {
        std::vector<std::string> out;
        for (const auto& c : jack().skeletonAnimator()->humanAnimationSet()->customAnim_v()) out.push_back(c->name());
        return out;
    }
    bool offers(const std::string& sentence) {
        const std::optional<std::vector<std::string>> list = jack().getReferenceSentence_v();
        return list && std::find(list->begin(), list->end(), sentence) != list->end();
    }

    std::unique_ptr<Story> story;
};

// Only SDL mouse, key and text events: a clip made in the editor by live posing, stored by OK,
// plays as "[act]wave", and is offered and plays again after a restart on the same store.
TEST(CustomAnimOnTheHost, AClipPosedLiveIsStoredAndPlaysAlsoAfterARestart) {
    HostedEditor h;
    ASSERT_TRUE(h.start(nullptr));
    h.say(SDLK_r, "[control]Jack");
    ASSERT_EQ(h.spirit().ref_ControlFGOName(), "Jack");
    const glm::dvec3 shoulder = h.jointOnStage(4);
    h.clickAt(static_cast<int>(shoulder.x), static_cast<int>(shoulder.y));
    ASSERT_EQ(h.jack().humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);
    const std::unique_ptr<wk::Image> background = h.host->captureFrame();

    // 1. The editor opens over the frozen level.
    h.say(SDLK_r, "[action manager]");
    h.frame(2);
    ASSERT_TRUE(h.editor().bScreenShown());
    GameCustomAnimUI& ui = h.editor().customAnimUI();
    // The animator that drives his body now is the editor's.
    EXPECT_EQ(h.jack().customAnimator(), h.editor().currentAnimator());

    // 2. A new clip, named "wave" in the name box.
    h.click(ui.addAnimBtn);
    ASSERT_EQ(h.clipNames().size(), 1u);
    const std::size_t generated = h.clipNames()[0].size();
    h.click(ui.animNameTextInput, 20, 10);
    sdlevents::text("wave");
    h.frame();
    h.tap(SDLK_HOME);
    for (std::size_t i = 0; i < generated; ++i) h.tap(SDLK_DELETE);
    ASSERT_EQ(h.clipNames(), (std::vector<std::string>{"wave"}));

    // 3. Live posing: the right hand dragged beside the head.
    h.click(h.editor().editBtn());
    ASSERT_TRUE(h.editor().bLivePosing());
    EXPECT_EQ(h.jack().customAnimator(), h.jack().skeletonAnimator());
    const glm::dvec3 hand = h.jointOnStage(H::SKELETONID_RHAND);
    const glm::dvec3 head = h.jointOnStage(H::SKELETONID_HEAD);
    const glm::dvec3 target = head + glm::dvec3(head.x < hand.x ? 30 : -30, 0, 0);
    sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(hand.x), static_cast<int>(hand.y));
    h.frame(11);
    for (int step = 1; step <= 10; ++step) {
        const glm::dvec3 at = hand + (target - hand) * (step / 10.0);
        sdlevents::drag(static_cast<int>(at.x), static_cast<int>(at.y));
        h.frame();
    }
    sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(target.x), static_cast<int>(target.y));
    h.frame(3);
    const glm::dvec3 posed = h.jointOnStage(H::SKELETONID_RHAND);
    ASSERT_LT(glm::length(glm::dvec2(posed - target)), glm::length(glm::dvec2(hand - target)) / 2);

    // 4. Back to the screen (the first key), copy, the next key, OK.
    h.click(h.editor().editBtn());
    ASSERT_TRUE(h.editor().bScreenShown());
    EXPECT_EQ(ui.frameList.itemAt(0)->label, "00:00,00");
    h.click(ui.copyFrameBtn);
    h.click(ui.addFrameBtn);
    EXPECT_EQ(ui.frameList.itemAt(1)->label, "00:00,05");
    h.click(ui.okBtn);
    ASSERT_FALSE(h.editor().bOpen());
    const std::vector<std::uint8_t> stored = h.story->w.game.store().bytesOf(kClipFile);
    ASSERT_FALSE(stored.empty());

    // 5. "[act]wave": the arm shows where the background was.
    ASSERT_TRUE(h.offers("[act]wave"));
    HostedEditor::Nearest acting = h.sayAndWatchHand("[act]wave", posed);
    EXPECT_LT(acting.distance, 20);
    const int x = static_cast<int>(acting.at.x), y = static_cast<int>(acting.at.y);
    EXPECT_GT(differing(*background, *acting.shot, x - 10, y - 10, x + 10, y + 10), 50);

    // 6. A restart on the same store offers and plays it: the hand goes up from where it rests.
    ASSERT_TRUE(h.start(&stored));
    EXPECT_EQ(h.clipNames(), (std::vector<std::string>{"wave"}));
    h.say(SDLK_r, "[control]Jack");
    EXPECT_TRUE(h.offers("[act]wave"));
    const glm::dvec3 rest = h.jointOnStage(H::SKELETONID_RHAND);
    ASSERT_GT(glm::length(glm::dvec2(rest - posed)), 40);
    HostedEditor::Nearest again = h.sayAndWatchHand("[act]wave", posed);
    EXPECT_LT(again.distance, 20);
}

}  // namespace
