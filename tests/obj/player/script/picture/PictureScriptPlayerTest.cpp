/*
 * Builds picture players from script lines in a test level and drives them by words, keywords,
 * control changes, death and replay. Control is given by handing the picture's name to the spirit
 * player and telling the focusable objects to look again. Words pass through the say manager to
 * the picture, which leaves them in the input script or drops them. That script is keyed by the
 * player's unique name and by level time, so the replay test must hit the same times on the second
 * visit as on the first.
 */
#include "tests/build/BuildTestSupport.h"

#include "game/GameInfoManager.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/script/picture/PictureScriptPlayer.h"
#include "obj/player/script/picture/PictureScriptPlayerKeywordHandler.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/world/picture/PictureTemplates.h"
#include "platform/display/TextBlock.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "say/GameSayManager.h"

namespace {

struct PlayerWorld : BuildWorld {
    // Builds a picture from a script line that puts it at the origin with scale 1. The line joins
    // the level's build lines just when the build succeeded, so that a later visit can build the
    // same picture again. Returns null when the line does not yield a picture player.
    PictureScriptPlayer* picture(const std::string& name, const std::string& alias = "PlanePictureScriptPlayer_SamplePPic1") {
        const std::string line = alias + ";" + name + ";;;0;0;0;0;0;0;1;1;1;0;0;0;";
        auto* p = dynamic_cast<PictureScriptPlayer*>(build(line));
        if (p) lines().push_back(line);
        return p;
    }
    SpiritPlayer& spirit() { return *registry().getSpiritPlayer(); }
    // Null clears the control target by giving an empty name. The notice goes to all focusable
    // objects, not just the new target, so that the one losing control reacts too.
    void control(PictureScriptPlayer* p) {
        spirit().setRef_ControlFGOName(p ? p->uniqueName() : std::string());
        for (GameObject* o : registry().registrationOrder())
            if (auto* f = dynamic_cast<FocusableGameObject*>(o)) f->notifyCheckFocusUsage();
    }
    void say(const std::string* words) { level().gameSayManager()->updateInputWords(words); }
    // Null when no words are stored for this player at the present level time.
    const std::string* recorded(const std::string& name) { return scripts().getInputScriptSayForNow(name); }
};

}  // namespace

TEST(PictureScriptPlayerTest, WordsSaidUnderControlAreRecordedOrHandled) {
    PlayerWorld w;
    PictureScriptPlayer* p = w.picture("ob1");
    ASSERT_NE(p, nullptr);
    w.control(p);
    // `answer` is what handleInputWords returns, `recorded` what is left in the script for this
    // moment. The two are independent: "[remove future control]" is answered with true yet leaves
    // nothing behind, while "[control]ob9" gives false and leaves nothing either.
    struct Row {
        std::optional<std::string> words;
        bool answer;
        std::optional<std::string> recorded;
    } rows[] = {
        {"[fly]", true, "[fly]"},
        {"[set move speed]4", true, "[set move speed]4"},
        {"[do something 1]", true, "[do something 1]"},
        {"[fly][free]", true, "[fly][free]"},
        {"hello there", true, "hello there"},
        {"[control]ob9", false, std::nullopt},
        {"[remove future control]", true, std::nullopt},
        {std::nullopt, true, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.words.value_or("(none)"));
        // Something was recorded at this time before: the new words replace it or drop it.
        const std::string old = "earlier words";
        // Without earlier words, a row expecting nothing recorded would pass even if the old entry
        // were never dropped.
        w.scripts().updateInputScriptForSayForNow(p->uniqueName(), &old);
        w.say(r.words ? &*r.words : nullptr);
        EXPECT_EQ(p->handleInputWords(), r.answer);
        const std::string* got = w.recorded(p->uniqueName());
        EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, r.recorded);
    }
    EXPECT_TRUE(p->handleGameOpt()) << "held keys never reach the camera";
}

TEST(PictureScriptPlayerTest, SpeedWordsScaleBothTopSpeedsAndShowThemToTheController) {
    PlayerWorld w;
    PictureScriptPlayer* p = w.picture("ob1");
    ScriptPlayerMovementController* mover = p->playerMovementController();
    EXPECT_EQ(mover->maxMoveVelocity(), 2.5);
    EXPECT_EQ(mover->maxRotateVelocity(), 180.0);
    w.control(p);
    EXPECT_TRUE(p->scriptPlayerKeywordHandler()->handleKeyword("[speed+]"));
    // One step up is a sixteenth of the speed: 2.5 * 1.0625 = 2.65625 and 180 * 1.0625 = 191.25.
    // These values are exact in binary, so plain equality holds; the message shows the first
    // rounded to 2.66.
    EXPECT_EQ(mover->maxMoveVelocity(), 2.65625);
    EXPECT_EQ(mover->maxRotateVelocity(), 191.25);
    EXPECT_EQ(w.game.gameInfoManager()->messageTextField()->text(), "Move Speed to 2.66\nRotate Speed to 191.25");

    // A new picture starts from the default speeds again, so one step down gives 2.5 * 0.9375 =
    // 2.34375 and 180 * 0.9375 = 168.75.
    PictureScriptPlayer* q = w.picture("ob2");
    EXPECT_TRUE(q->scriptPlayerKeywordHandler()->handleKeyword("[speed-]"));
    EXPECT_EQ(q->playerMovementController()->maxMoveVelocity(), 2.34375);
    EXPECT_EQ(q->playerMovementController()->maxRotateVelocity(), 168.75);
    PictureScriptPlayer* r = w.picture("ob3");
    EXPECT_TRUE(r->scriptPlayerKeywordHandler()->handleKeyword("[speed-][speed+]"));
    // A single step up from 2.5: the two words in one sentence neither cancel out nor add up to
    // two steps.
    EXPECT_EQ(r->playerMovementController()->maxMoveVelocity(), 2.65625) << "both words speed up";

    // Parameters that do not parse, or are 0, change nothing.
    for (const char* bad : {"[set move speed]abc", "[set move speed]0", "[set rotate speed]"}) {
        // The keyword still counts as handled although its parameter is of no use. The picture was
        // slowed before, so falling back to the default speeds would show here as well.
        EXPECT_TRUE(q->scriptPlayerKeywordHandler()->handleKeyword(bad)) << bad;
        EXPECT_EQ(q->playerMovementController()->maxMoveVelocity(), 2.34375) << bad;
        EXPECT_EQ(q->playerMovementController()->maxRotateVelocity(), 168.75) << bad;
    }
    // A word this handler does not know is refused rather than swallowed.
    EXPECT_FALSE(q->scriptPlayerKeywordHandler()->handleKeyword("[watch]"));
}

TEST(PictureScriptPlayerTest, TheBannerFloatsAtTheHeightOfTheVisibleRows) {
    PlayerWorld w;
    PictureScriptPlayer* p = w.picture("ob1");  // 256 x 512, height scale 102.4
    wk::Texture* texture = p->bgoMaterialSetting()->texture;
    ASSERT_NE(texture, nullptr);
    wk::Image* image = texture->image();
    ASSERT_EQ(image->height(), 512);
    // A fresh clone's height scale; the test line gave it 1.
    p->bgoEntity()->setScale({51.2, 102.4, 1.0});
    // Alpha 0 everywhere leaves no visible row, which gives height 0.
    image->fillRect(wk::PixelRect{0, 0, image->width(), image->height()}, 0x00000000u);
    EXPECT_EQ(p->sayOutHeight(), 0.0);
    // Makes 200 of the 512 rows visible, rows 100 to 299. At a height scale of 102.4 a row is 0.2
    // high, so the expected height is 200 * 0.2 = 40. The picture's own pixels are changed between
    // the calls, so the height has to be worked out anew and not kept from the first call.
    image->fillRect(wk::PixelRect{10, 100, 20, 200}, 0xFF00FF00u);
    EXPECT_NEAR(p->sayOutHeight(), 40.0, 1e-9);

    p->sayOut("hello");
    wk::Mesh* banner = p->scriptPlayerSayOutHandler()->saySprite3D();
    ASSERT_NE(banner, nullptr);
    // The banner hangs under the picture's entity and so moves with it; its y is the height just
    // computed.
    EXPECT_EQ(banner->parent(), p->bgoEntity());
    EXPECT_NEAR(banner->position().y, 40.0, 1e-9);
    EXPECT_EQ(p->scriptPlayerSayOutHandler()->getSayingWords(), "hello");
}

TEST(PictureScriptPlayerTest, AnswersAndListsFollowTheModeAndTheLevel) {
    PlayerWorld w;
    PictureScriptPlayer* p = w.picture("ob1");
    EXPECT_EQ(p->getResponseWords(), "[control]ob1");
    EXPECT_EQ(p->playerEntity(), p->bgoEntity());
    EXPECT_EQ(p->blockCollisionElement(), nullptr);
    EXPECT_FALSE(p->handleGamePoke());
    EXPECT_FALSE(p->getReferenceSentence_v());
    auto say = p->getReferenceCommand_v();
    ASSERT_TRUE(say);
    // Twenty-two entries put "[stop]", the last one, at index 21.
    ASSERT_EQ(say->size(), 22u);
    EXPECT_EQ((*say)[0], "[remove future control]");
    EXPECT_EQ((*say)[1], "[fly]");
    EXPECT_EQ((*say)[21], "[stop]");
    // The second command names the mode to switch to, so it turns from "[fly]" into "[step]" once
    // the player flies. The quick words follow the same rule in their first place.
    p->playerMovementController()->setMode(ScriptPlayerMovementController::MODE_FLY);
    EXPECT_EQ((*p->getReferenceCommand_v())[1], "[step]");
    auto quick = p->getQuickWords_v();
    ASSERT_TRUE(quick);
    EXPECT_EQ(*quick, (std::vector<std::string>{"[step]", "[speed+]", "[speed-]", "[pause]", "[stop]", "[free]"}));
}

TEST(PictureScriptPlayerTest, TheCameraRidesAWatchedOrControlledPictureAndStaysPutWhenFreed) {
    PlayerWorld w;
    PictureScriptPlayer* p = w.picture("ob1");
    wk::Camera* camera = w.spirit().camera();
    ASSERT_NE(camera, nullptr);
    // Away from the origin, so that attaching the camera without converting its position to the
    // picture's space would show as a jump.
    p->bgoEntity()->setPosition({100, 0, 50});
    const glm::dvec3 before = camera->scenePosition();
    w.control(p);
    EXPECT_EQ(camera->parent(), p->bgoEntity());
    EXPECT_EQ(camera->parentMode(), wk::ParentMode::PositionRotation);
    // The camera gets a new parent but must stay where it is in the scene; the tolerance leaves
    // room for rounding in the conversion.
    EXPECT_NEAR(glm::length(camera->scenePosition() - before), 0.0, 1e-6);
    p->bgoEntity()->setPosition({200, 0, 50});
    // The picture went from x 100 to x 200, so the camera must have moved by 100.
    EXPECT_NEAR(camera->scenePosition().x - before.x, 100.0, 1e-6) << "it rides along";
    const glm::dvec3 riding = camera->scenePosition();
    w.control(nullptr);
    // Freed, the camera goes back under the scene itself, again without a jump: it stays where the
    // ride ended, not where it began.
    EXPECT_EQ(camera->parent(), static_cast<wk::SceneNode*>(&w.level().scene()));
    EXPECT_NEAR(glm::length(camera->scenePosition() - riding), 0.0, 1e-6);
}

TEST(PictureScriptPlayerTest, DeathDropsTheRecording) {
    PlayerWorld w;
    PictureScriptPlayer* p = w.picture("ob1");
    const std::string words = "hi";
    w.scripts().updateInputScriptForSayForNow("ob1", &words);
    // Makes sure there is a recording to lose; otherwise the count of 0 after the death would
    // prove nothing.
    ASSERT_EQ(w.scripts().levelInputScript_d().count("ob1"), 1u);
    w.registry().deathThenUnRegister(p);
    EXPECT_EQ(w.scripts().levelInputScript_d().count("ob1"), 0u);
}

namespace {

// Stands in for the spirit player: offers this tick's input to the picture before the picture
// ticks, as the frame loop does for the control target.
class Recorder : public GameObject {
public:
    using GameObject::GameObject;
    // Signs up for time ticks, without which actOnTimeTick would not run.
    void actOnBirth() override { registerActing(); }
    void actOnTimeTick() override {
        if (onTick) onTick(tick);
        ++tick;
    }
    std::function<void(int)> onTick;
    // Counts ticks from 0, and goes on counting while no callback is set.
    int tick = 0;
};

}  // namespace

TEST(PictureScriptPlayerTest, ARecordingReplaysTheSameOnEveryVisit) {
    PlayerWorld w;
    // Has to be registered before the picture, so that its tick comes first and the picture finds
    // the input for this moment already stored.
    auto* recorder = static_cast<Recorder*>(w.registry().registerThenBirth(std::make_unique<Recorder>("rec", &w.level())));
    PictureScriptPlayer* p = w.picture("ob1");
    ASSERT_NE(p, nullptr);
    w.control(p);
    const std::string fly = "[fly]";
    recorder->onTick = [&](int tick) {
        // The words are offered on tick 0 alone; later ticks pass null, so "[fly]" is not said
        // again.
        w.say(tick == 0 ? &fly : nullptr);
        p->handleInputWords();
        std::array<int, GameInputScript::KEY_COUNT> held{};
        // W is down for ticks 0 to 5 and up for the remaining four of the ten frames, so the
        // recording covers both the push and what follows the release.
        held[PictureScriptPlayer::W] = tick < 6 ? 1 : 0;
        w.scripts().updateInputScriptForOptForNow("ob1", held);
    };

    std::vector<int> times;
    std::vector<glm::dvec3> first;
    for (int i = 0; i < 10; ++i) {
        w.frames(1);
        // Time and position are taken after the same frame, so first[i] is where the picture stood
        // at times[i].
        times.push_back(w.level().levelTime());
        first.push_back(p->bgoEntity()->position());
    }
    EXPECT_EQ(p->playerMovementController()->mode(), ScriptPlayerMovementController::MODE_FLY);
    EXPECT_GT(glm::length(first.back() - first.front()), 1.0) << "the held key moves it";
    // The recorder must fall silent before control is given up and the script is saved, or further
    // frames would add entries to the recording.
    recorder->onTick = nullptr;
    w.say(nullptr);
    w.control(nullptr);

    // The stored line keeps where it stood before it moved, so both visits start alike.
    p->bgoEntity()->setPosition(first.front());
    ASSERT_TRUE(w.scripts().saveInputScript());
    EXPECT_TRUE(w.store().has("default", GameScriptManager::getInputScriptPath(w.level().currentIndex())));
    w.revisit();
    // Looked up by name because the revisit builds the picture anew; p belongs to the first visit.
    auto* again = dynamic_cast<PictureScriptPlayer*>(w.find("ob1"));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(w.scripts().levelInputScript_d().count("ob1"), 1u);
    // Stops one 40 ms frame short of the first recorded time. If that time is 400, the loop ends
    // at 360 and the next frame lands on 400. The cap of 200 frames keeps a stuck clock from
    // looping forever.
    for (int i = 0; i < 200 && w.level().levelTime() + 40 < times.front(); ++i) w.frames(1);
    for (std::size_t i = 0; i < times.size(); ++i) {
        w.frames(1);
        // Checked first and fatally: the positions are comparable just when both visits tick at
        // the same level times.
        ASSERT_EQ(w.level().levelTime(), times[i]);
        EXPECT_NEAR(glm::length(again->bgoEntity()->position() - first[i]), 0.0, 1e-9) << i;
    }
    // No one said "[fly]" on this visit, so the mode can come just from the replayed words.
    EXPECT_EQ(again->playerMovementController()->mode(), ScriptPlayerMovementController::MODE_FLY);
}
