/*
 * Checks what typed and recorded words do to a human player, from a direct keyword call up to
 * input replayed from a saved script. Words builds a fresh world with one Jack and gives short
 * access to his handlers. Live words go from the say manager through handleInputWords() into the
 * input script, and actOnTimeTick() reads them back and acts on them. The keyword table and the
 * hotkey test enter further down, through handleKeyword() and handleWords(). Script entries are
 * kept by level time, so the replay and hand-over tests set that time by hand.
 */
#include "HumanPlayerTestSupport.h"

#include "game/GameInfoManager.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/human/HumanPlayerInputHandler.h"
#include "obj/player/script/human/HumanPlayerKeywordHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "platform/display/TextBlock.h"
#include "platform/text/Format.h"
#include "say/GameSayManager.h"
#include "say/Keyword.h"
#include "script/GameScriptManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace humantest;

struct Words {
    JackWorld jw;
    TestJack* jack = nullptr;
    // Runs after jw is complete. The pointer refers to an object held by the level inside jw, so
    // it lives as long as this fixture.
    Words() { jack = &jw.jack("Jack"); }
    GameLevel& level() { return jw.level(); }
    SpiritPlayer& spirit() { return *level().gameObjectManager()->getSpiritPlayer(); }
    HumanPlayerMotionHandler& motion() { return *jack->humanPlayerMotionHandler(); }
    IHumanPlayerInputHandler& input() { return *jack->humanPlayerInputHandler(); }
    ScriptPlayerMovementController& mover() { return *jack->playerMovementController(); }
    // Calls the keyword handler directly: no say manager, script or tick lies between the words
    // and their effect.
    bool keyword(const std::string& words) { return jack->humanPlayerKeywordHandler()->handleKeyword(words); }
    std::string message() { return level().game()->gameInfoManager()->messageTextField()->text(); }
    void control() {
        spirit().setRef_ControlFGOName(jack->uniqueName());
        // Setting the name changes the spirit player; this call lets Jack notice it and take on
        // control.
        jack->notifyCheckFocusUsage();
    }
};

TEST(HumanPlayerKeywords, WordsToEffects) {
    // One command with the state to prepare and the effects to expect. `before` runs ahead of the
    // words, `check` after them.
    struct Row {
        const char* words;
        bool bHandled;
        std::function<void(Words&)> before;
        std::function<void(Words&)> check;
    };
    const auto none = [](Words&) {};
    // The speed rows show the limits: 50 is cut to 10, 0.001 is raised to 0.01, a rotate speed of
    // 0 becomes 1, and "fast", which is no number, leaves the walk speed. The joint rate takes -3
    // unchanged. Commands with unusable arguments still count as handled; just the last two rows
    // expect false.
    const Row rows[] = {
        {"[sit] and [walk]", true, none,
         [](Words& w) {
             EXPECT_DOUBLE_EQ(w.mover().maxMoveVelocity(), w.jack->walkSpeed);
             EXPECT_EQ(w.input().idleOnWords(), "[stand]");
         }},
        {"[set move speed]50", true, none, [](Words& w) { EXPECT_EQ(w.mover().maxMoveVelocity(), 10); }},
        {"[set move speed]0.001", true, none, [](Words& w) { EXPECT_EQ(w.mover().maxMoveVelocity(), 0.01); }},
        {"[set move speed]fast", true, none, [](Words& w) { EXPECT_DOUBLE_EQ(w.mover().maxMoveVelocity(), w.jack->walkSpeed); }},
        {"[set rotate speed]0", true, none, [](Words& w) { EXPECT_EQ(w.mover().maxRotateVelocity(), 1); }},
        {"[set move joint rate]-3", true, none, [](Words& w) { EXPECT_EQ(w.motion().jointMoveRate, -3); }},
        {"[run]", true, none, [](Words& w) { EXPECT_DOUBLE_EQ(w.mover().maxMoveVelocity(), w.jack->runSpeed); }},
        {"[speed+]", true, [](Words& w) { w.control(); },
         [](Words& w) {
             // One step up multiplies by 17/16 = 1.0625, and the rotate speed starts from 1.5 hip
             // lengths. The message gives both values to two decimals.
             const double v = w.jack->walkSpeed * 1.0625, r = 1.5 * w.jack->hipLength() * 1.0625;
             EXPECT_DOUBLE_EQ(w.mover().maxMoveVelocity(), v);
             EXPECT_DOUBLE_EQ(w.mover().maxRotateVelocity(), r);
             EXPECT_EQ(w.message(), "Move Speed to " + wk::Format::fixed2(v) + "\nRotate Speed to " + wk::Format::fixed2(r));
         }},
        {"[speed-]", true, [](Words& w) { w.control(); },
         [](Words& w) {
             // A step down multiplies by 15/16 = 0.9375, so it does not quite undo a step up:
             // 1.0625 × 0.9375 is about 0.996. A result of 0 from rfind at position 0 means that
             // the message begins with this text.
             EXPECT_EQ(w.message().rfind("Move Body Speed to " + wk::Format::fixed2(w.jack->walkSpeed * 0.9375), 0), 0u);
         }},
        {"[speed+]", true, none,  // not controlled: no message
         [](Words& w) {
             EXPECT_DOUBLE_EQ(w.mover().maxMoveVelocity(), w.jack->walkSpeed * 1.0625);
             EXPECT_EQ(w.message().find("Speed"), std::string::npos);
         }},
        {"[speed+]", true, [](Words& w) { w.motion().posingBody(); },
         [](Words& w) {
             // While the body is posed the same words scale the joint rates instead, 0.5 × 1.0625
             // = 0.53125, and leave the walk speed alone. That value is exact in binary, so plain
             // equality holds.
             EXPECT_EQ(w.motion().jointMoveRate, 0.5 * 1.0625);
             EXPECT_EQ(w.motion().jointRotateRate, 0.5 * 1.0625);
             EXPECT_DOUBLE_EQ(w.mover().maxMoveVelocity(), w.jack->walkSpeed);
         }},
        {"[rotate joint]", true, none,
         [](Words& w) {
             // With no joint named the mode still changes to FK, and the joint index is 11, the
             // value that "[move joint by]" with a missing offset also leaves in place.
             EXPECT_EQ(w.motion().motionMode(), HumanPlayerMotionHandler::MOTIONMODE_FK);
             EXPECT_EQ(w.motion().currentCtrlJointIndex(), 11);
         }},
        {"[rotate joint]Base", true, none, [](Words& w) { EXPECT_EQ(w.motion().motionMode(), 0); }},
        {"[move joint]LHand", true, none,
         [](Words& w) {
             EXPECT_EQ(w.motion().motionMode(), HumanPlayerMotionHandler::MOTIONMODE_IK);
             EXPECT_EQ(w.motion().currentCtrlJointIndex(), 7);
         }},
        {"[move joint by]LHand,1,2", true, none, [](Words& w) { EXPECT_EQ(w.motion().currentCtrlJointIndex(), 11); }},
        {"[move joint by]LHand,1,2,3", true, none,
         [](Words& w) {
             // With three offsets the named joint becomes current while the motion mode stays 0.
             // With two offsets, in the row above, the joint does not change.
             EXPECT_EQ(w.motion().currentCtrlJointIndex(), 7);
             EXPECT_EQ(w.motion().motionMode(), 0);
         }},
        {"[pose]", true, [](Words& w) { w.input().setKeepOnWords("[_motion_by_inertial]"); },
         [](Words& w) {
             EXPECT_EQ(w.motion().motionMode(), 1);
             EXPECT_FALSE(w.input().keepOnWords());
         }},
        {"[attach]", true, none, [](Words& w) { EXPECT_EQ(w.input().controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH); }},
        {"[sit]", true, none,
         [](Words& w) {
             // Sitting sets two things, the idle words and the kept inertial motion. The ASSERT
             // guards the dereference after it; on failure it leaves just this lambda.
             EXPECT_EQ(w.input().idleOnWords(), "[sit]");
             ASSERT_TRUE(w.input().keepOnWords());
             EXPECT_EQ(*w.input().keepOnWords(), "[_motion_by_inertial]");
         }},
        {"[do something 2]", true, [](Words& w) { w.input().setHotkey_n("[sit]"); },
         [](Words& w) { EXPECT_EQ(w.input().idleOnWords(), "[sit]"); }},
        {"[do something 1]Jack", true, none, [](Words& w) { EXPECT_EQ(w.input().idleOnWords(), "[stand]"); }},
        {"[fly]", true, none, [](Words& w) { EXPECT_EQ(w.mover().mode(), ScriptPlayerMovementController::MODE_FLY); }},
        {"[attention]Jack", false, none, none},
        {"hello", false, none, none},
    };
    for (const Row& r : rows) {
        // A new world for each row keeps speeds, modes and hotkeys of one row out of the next.
        Words w;
        r.before(w);
        EXPECT_EQ(w.keyword(r.words), r.bHandled) << r.words;
        r.check(w);
        // HasFailure() covers the whole test so far, so the loop stops at the first bad row and
        // names it, also when an ASSERT merely returned from the check.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "row " << r.words;
            break;
        }
    }
}

// Follows one command the whole way: say manager, script entry at the current level time, tick,
// effect. Until the tick Jack still stands, which shows that typing does not act by itself.
TEST(HumanPlayerInput, TypedWordsAreRecordedAndActedOnFromTheScript) {
    Words w;
    w.jw.w.stage.step();
    w.control();
    ASSERT_TRUE(w.input().bAcceptScriptInput());
    GameScriptManager& scripts = *w.level().gameScriptManager();
    const std::string sit = "[sit]";
    w.level().gameSayManager()->updateInputWords(&sit);
    ASSERT_TRUE(w.jack->handleInputWords());
    ASSERT_TRUE(scripts.getInputScriptSayForNow("Jack"));
    EXPECT_NE(scripts.getInputScriptSayForNow("Jack")->find("[sit]"), std::string::npos);
    EXPECT_EQ(w.input().idleOnWords(), "[stand]");  // not yet: the tick reads it back
    w.jack->actOnTimeTick();
    EXPECT_EQ(w.input().idleOnWords(), "[sit]");
    EXPECT_EQ((*w.jack->getQuickWords_v())[1], "[stand]");

    // "[attention]" with a name records nothing and is left to the spirit player.
    const std::string attention = "[attention]Other";
    w.level().gameSayManager()->updateInputWords(&attention);
    EXPECT_FALSE(w.jack->handleInputWords());
    // No render ran since "[sit]" was recorded, so that entry no longer stands at the present time
    // either.
    EXPECT_FALSE(scripts.getInputScriptSayForNow("Jack"));

    // Keys are recorded in attach mode only.
    EXPECT_FALSE(w.jack->handleGameOpt());
    w.input().setAttachControl();
    EXPECT_TRUE(w.jack->handleGameOpt());
}

TEST(HumanPlayerInput, AttentionNameCompletesPickUpButNotThrowWords) {
    Words w;
    TestJack& other = w.jw.jack("Other");
    w.control();
    // The attention target fills in the missing object name for picking up. Throwing is stored as
    // typed, and its entry replaces the first one because the level time has not moved.
    w.spirit().setRef_AttentionFGOName(other.uniqueName());
    GameScriptManager& scripts = *w.level().gameScriptManager();
    const std::string pick = "[left hand pick up]", toss = "[left hand throw away]";
    w.level().gameSayManager()->updateInputWords(&pick);
    w.jack->handleInputWords();
    EXPECT_EQ(*scripts.getInputScriptSayForNow("Jack"), "[left hand pick up]Other");
    w.level().gameSayManager()->updateInputWords(&toss);
    w.jack->handleInputWords();
    EXPECT_EQ(*scripts.getInputScriptSayForNow("Jack"), "[left hand throw away]");
}

// A hook stores the text before it under the named hotkey and does not perform it, so "[sit]" with
// two hooks fills c and n while Jack stays standing. A hotkey that is not named keeps its value,
// as n does when the last words set c alone.
TEST(HumanPlayerInput, HotkeyHooksAndMarks) {
    Words w;
    const std::string hook = "[act]wave{hook hotkey(n)}";
    w.jack->handleWords(&hook);
    EXPECT_EQ(w.input().hotkey_n(), std::string("[act]wave"));
    EXPECT_FALSE(w.input().hotkey_c());
    const std::string both = "[sit]{hook hotkey(c)}{hook hotkey(n)}";
    w.jack->handleWords(&both);
    EXPECT_EQ(w.input().hotkey_c(), std::string("[sit]"));
    EXPECT_EQ(w.input().hotkey_n(), std::string("[sit]"));
    EXPECT_EQ(w.input().idleOnWords(), "[stand]");

    // Marks are taken out first: a marked command plays as it did live, bare marks do nothing.
    const std::string marked = "[SIS][sit]";
    w.jack->handleWords(&marked);
    EXPECT_EQ(w.input().idleOnWords(), "[sit]");
    const std::string marks = "[EIS][SIS]";
    w.jack->handleWords(&marks);
    EXPECT_EQ(w.jack->getSayingWords(), "");
    const std::string hello = "Hello[EIS]";
    w.jack->handleWords(&hello);
    EXPECT_EQ(w.jack->getSayingWords(), "Hello");
    const std::string markedHook = "[SIS][act]clap{hook hotkey(c)}[EIS]";
    w.jack->handleWords(&markedHook);
    EXPECT_EQ(w.input().hotkey_c(), std::string("[act]clap"));
    EXPECT_EQ(w.input().hotkey_n(), std::string("[sit]"));
}

// Recorded windows of control, through a real save and reload of the input script: words
// between "[SIS]" and "[EIS]" act, words outside do not, and the last mark of one event decides.
TEST(HumanPlayerInput, ScriptWindowsReplayAfterAReload) {
    Words w;
    GameScriptManager& scripts = *w.level().gameScriptManager();
    // Writes one say entry at the given level time, as live input would at that moment.
    const auto at = [&](int time, const std::string& words) {
        w.level().setLevelTimeForTest(time);
        scripts.updateInputScriptForSayForNow("Jack", &words);
    };
    at(0, "[sit]");           // before any mark: ignored
    at(40, "[SIS]");
    at(80, "[move to]12.5,0,-7.25");
    at(120, "[EIS][SIS]");    // the last mark stands: still accepting
    at(160, "[attach]");
    at(200, "[SIS][EIS]");    // ends
    at(240, "[pose]");        // ignored
    // The class-qualified call runs this very implementation, even if the function is virtual and
    // overridden.
    ASSERT_TRUE(scripts.GameScriptManager::saveInputScript());
    scripts.loadInputScript();
    // Ticks once at each recorded time, 40 apart. The window opens at 40, survives the double mark
    // at 120 and closes at 200.
    for (int t = 0; t <= 240; t += 40) {
        w.level().setLevelTimeForTest(t);
        w.jack->actOnTimeTick();
        if (t == 0) {
            EXPECT_FALSE(w.input().bAcceptScriptInput());
        }
        if (t == 120) {
            EXPECT_TRUE(w.input().bAcceptScriptInput());
        }
    }
    // "[sit]" at 0 and "[pose]" at 240 leave no trace, while "[attach]" at 160, inside the window,
    // does.
    EXPECT_EQ(w.input().idleOnWords(), "[stand]");
    EXPECT_EQ(w.input().controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);
    EXPECT_FALSE(w.input().bAcceptScriptInput());
    EXPECT_EQ(w.motion().motionMode(), 0);
}

// Control passing from A to B in one tick: A marks the end before its tag changes, B the start.
TEST(HumanPlayerInput, HandOverMarksBothScripts) {
    Words w;
    TestJack& b = w.jw.jack("B");
    w.control();
    GameScriptManager& scripts = *w.level().gameScriptManager();
    w.level().setLevelTimeForTest(400);
    // One change of name and two notifications at the same level time, so both marks land at 400,
    // each in its own player's script.
    w.spirit().setRef_ControlFGOName("B");
    w.jack->notifyCheckFocusUsage();
    b.notifyCheckFocusUsage();
    ASSERT_TRUE(scripts.getInputScriptSayForNow("Jack"));
    EXPECT_EQ(*scripts.getInputScriptSayForNow("Jack"), "[EIS]");
    EXPECT_EQ(*scripts.getInputScriptSayForNow("B"), "[SIS]");
    EXPECT_FALSE(w.input().bAcceptScriptInput());
    EXPECT_TRUE(b.humanPlayerInputHandler()->bAcceptScriptInput());
    EXPECT_NE(w.jack->focusUsage(), FocusableGameObject::FOCUSUSAGE_CONTROL);
}

}  // namespace
