/*
 * Checks how the spirit player hands out its attention, watch and control roles, which dialog it
 * opens and which word lists it offers. Role and dialog requests only record a wish;
 * notifyTimeTickEnd resolves them, so the tests make requests, end a tick by hand and then read
 * the role names and the message field. With no recent request, the same tick end also searches
 * for an attention target ahead of the camera. Each request holds that search off for a while,
 * which the tick counts below depend on.
 */
#include "obj/player/spirit/SpiritPlayer.h"

#include "say/GameSayUI.h"
#include "tests/obj/player/spirit/SpiritWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SpiritFixture : ::testing::Test {
    // Declared first because the cube and spirit references below are initialised through it.
    SpiritWorld w;
    // Behind the camera, so the automatic attention leaves them alone.
    ScriptPlayerTestCube& a = w.cube("a", {-200, 0, -300}, "Ann");
    ScriptPlayerTestCube& b = w.cube("b", {0, 0, -300}, "Bob");
    ScriptPlayerTestCube& c = w.cube("c", {200, 0, -300}, "Cat");
    SpiritPlayer& s = w.spirit();

    ScriptPlayerTestCube* byName(char n) { return n == 'a' ? &a : n == 'b' ? &b : n == 'c' ? &c : nullptr; }
    // Maps '-' to the empty name, which is how the spirit reports an unfilled role.
    std::string name(char n) { return n == '-' ? std::string() : std::string(1, n); }
};

// One object holds one role at a time, and watch and control displace each other, while attention
// may stay on another object. So "AaCa" leaves only control on a, but "AaWb" leaves both roles
// filled. A cube that loses a role is noticed as well as the one that gains it: "Wb" with a under
// control gives "ab".
TEST_F(SpiritFixture, RoleRequestsResolveAtTheTickEndWithTheirMessages) {
    struct Case {
        const char* what;
        char attention, watch, control;  // before ('-' none)
        const char* requests;            // A, W, C, F then a name each
        char attentionAfter, watchAfter, controlAfter;
        const char* message;
        const char* noticed;  // the cubes told to check their focus usage
    } cases[] = {
        {"attention", '-', '-', '-', "Aa", 'a', '-', '-', "Attention Ann", "a"},
        {"watch ends control", '-', '-', 'a', "Wb", '-', 'b', '-', "Watch Bob", "ab"},
        {"control ends watch", '-', 'a', '-', "Cb", '-', '-', 'b', "Control Bob", "ab"},
        {"attention for the control target", '-', '-', 'a', "Aa", 'a', '-', '-', "Attention Ann", "a"},
        {"attention and control of one object", '-', '-', '-', "AaCa", '-', '-', 'a', "Control Ann", "a"},
        {"control of the attention target", 'a', '-', '-', "Ca", '-', '-', 'a', "Control Ann", "a"},
        {"free the control target", 'b', '-', 'a', "Fa", 'b', '-', '-', "Free Ann", "a"},
        {"free a name without a role", 'b', '-', 'a', "Fc", 'b', '-', 'a', "", ""},
        {"a name that is not registered", '-', '-', 'a', "Cz", '-', '-', 'a', "", ""},
        {"watch and attention", '-', '-', '-', "AaWb", 'a', 'b', '-', "Watch Bob", "ab"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        s.setRef_AttentionFGOName(name(k.attention));
        s.setRef_WatchFGOName(name(k.watch));
        s.setRef_ControlFGOName(name(k.control));
        // The roles were set directly, so the cubes are brought up to date first; zeroing the
        // counter afterwards leaves only notices caused by the requests.
        for (ScriptPlayerTestCube* cube : {&a, &b, &c}) {
            cube->notifyCheckFocusUsage();
            cube->focusNotices = 0;
        }
        // Without this, a message from the previous case would spoil the cases that expect an
        // empty one.
        w.clearMessage();
        // Reads letter pairs: "AaWb" becomes requestToAttention("a"), then requestToWatch("b").
        for (const char* r = k.requests; r[0] && r[1]; r += 2) {
            const std::string n(1, r[1]);
            if (r[0] == 'A') s.requestToAttention(n);
            if (r[0] == 'W') s.requestToWatch(n);
            if (r[0] == 'C') s.requestToControl(n);
            if (r[0] == 'F') s.requestToFree(n);
        }
        // A request sets the hold-off to 125 rather than adding to it, so two requests still give
        // 125, and so does a name that resolves to nothing.
        EXPECT_EQ(s.requestToAttentionAutoForbidRenderCount(), 125);
        s.notifyTimeTickEnd();
        EXPECT_EQ(s.ref_AttentionFGOName(), name(k.attentionAfter));
        EXPECT_EQ(s.ref_WatchFGOName(), name(k.watchAfter));
        EXPECT_EQ(s.ref_ControlFGOName(), name(k.controlAfter));
        EXPECT_EQ(w.message(), k.message);
        std::string noticed;
        for (ScriptPlayerTestCube* cube : {&a, &b, &c})
            if (cube->focusNotices) noticed += cube->uniqueName();
        EXPECT_EQ(noticed, k.noticed);
        // Even a cube named by two requests in the same tick, as in "AaCa", is told once.
        EXPECT_EQ(a.focusNotices > 1 || b.focusNotices > 1 || c.focusNotices > 1, false);
    }
}

TEST_F(SpiritFixture, ATargetThatLeavesTheRegistryLosesItsRoleWithoutAFreeMessage) {
    s.requestToControl("a");
    s.notifyTimeTickEnd();
    EXPECT_EQ(w.message(), "Control Ann");
    EXPECT_EQ(a.focusUsage(), FocusableGameObject::FOCUSUSAGE_CONTROL);
    // Cleared so that the empty message below proves the silence; an explicit free request would
    // have written "Free Ann".
    w.clearMessage();
    w.level().gameObjectManager()->deathThenUnRegister(&a);
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_ControlFGOName(), "");
    EXPECT_EQ(w.message(), "");
}

TEST_F(SpiritFixture, NicknamesAreShownAsTextNotMarkup) {
    b.renameNickname("<b>Bo</b> & co");
    s.requestToAttention("b");
    s.notifyTimeTickEnd();
    EXPECT_EQ(w.message(), "Attention <b>Bo</b> & co");
}

// Distance is measured on x and z only: in the height case p is 300 away against q's 310, though
// its full distance is about 361. In the next case q is at about 301.5 and beats 310. Both bounds
// are exclusive: x equal to z is not ahead, and 512 is out of reach while 511 is within it.
TEST(SpiritAttention, TheNearestObjectAheadInTheHorizontalPlaneWins) {
    struct Case {
        const char* what;
        glm::dvec3 first, second;
        const char* chosen;
    } cases[] = {
        {"on the diagonal", {100, 0, 100}, {0, 0, -100}, ""},
        {"height does not count", {0, 200, 300}, {0, 0, 310}, "p"},
        {"nearer wins", {0, 0, 310}, {30, 0, 300}, "q"},
        {"at the bound", {0, 0, 512}, {0, 0, -10}, ""},
        {"just inside", {0, 0, 511}, {0, 0, -10}, "p"},
        {"behind", {0, 0, -50}, {10, 0, -100}, ""},
        {"equal distances: the first met", {100, 0, 300}, {100, 50, 300}, "p"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new world for each case, since a target chosen earlier would stay when nothing
        // qualifies.
        SpiritWorld w;
        w.cube("p", k.first);
        w.cube("q", k.second);
        w.spirit().notifyTimeTickEnd();
        EXPECT_EQ(w.spirit().ref_AttentionFGOName(), k.chosen);
    }
}

TEST(SpiritAttention, ControlAndWatchTargetsAreNeverChosenAndRequestsHoldTheSearchOff) {
    SpiritWorld w;
    SpiritPlayer& s = w.spirit();
    w.cube("near", {0, 0, 100});
    w.cube("far", {0, 0, 300});
    s.requestToControl("near");
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_ControlFGOName(), "near");
    EXPECT_EQ(s.ref_AttentionFGOName(), "");
    // The request's own tick end brings 125 down to 124, and these 123 bring it to 1. The next one
    // reaches zero and searches.
    for (int i = 0; i < 123; ++i) s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_AttentionFGOName(), "");  // held off at the request's tick end and 123 more
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_AttentionFGOName(), "far");  // the 125th

    // A request that finds nothing still holds the search off.
    s.requestToWatch("far");
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_WatchFGOName(), "far");
    EXPECT_EQ(s.ref_AttentionFGOName(), "");
    EXPECT_EQ(s.ref_ControlFGOName(), "");  // the watch request ended the control
    // Restarts the hold-off at 125. The watch request had 124 tick ends left, so without the
    // restart the last pass of the loop below would already have chosen "near".
    s.requestToFree("nobody");
    for (int i = 0; i < 124; ++i) s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_AttentionFGOName(), "");
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_AttentionFGOName(), "near");  // the watched one never is
}

TEST(SpiritAttention, AnAttentionTargetThatWalksAwayStaysUntilAnotherQualifies) {
    SpiritWorld w;
    SpiritPlayer& s = w.spirit();
    ScriptPlayerTestCube& p = w.cube("p", {0, 0, 200});
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_AttentionFGOName(), "p");
    p.mesh()->setPosition({0, 0, -200});
    // The search finds nothing ahead now, and an empty result leaves the old target in place.
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_AttentionFGOName(), "p");
    w.cube("q", {0, 0, 400});
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_AttentionFGOName(), "q");
    // An invisible focus entity does not count.
    p.mesh()->setPosition({0, 0, 100});
    // At 100 against q's 400, p would win if it were visible.
    p.mesh()->setVisible(false);
    s.notifyTimeTickEnd();
    EXPECT_EQ(s.ref_AttentionFGOName(), "q");
}

TEST_F(SpiritFixture, OneScreenPerTickInTheirOrder) {
    TestSpirit& t = w.spirit();
    // No control target: the sentence dialog is dropped, the command dialog has the spirit's list.
    t.requestSentence();
    t.notifyTimeTickEnd();
    EXPECT_FALSE(w.say().bSayUIOpen());
    t.requestCommand();
    // Asked for in the same tick as the command dialog, which takes precedence.
    t.requestToVideoMgr();
    t.notifyTimeTickEnd();
    ASSERT_TRUE(w.say().bSayUIOpen());
    EXPECT_EQ(w.say().gameSayUI()->tipList.length(), 18);
    w.say().onSayCancel();

    // With a control target the sentence comes first; the command request is dropped.
    t.requestToControl("a");
    t.notifyTimeTickEnd();
    // The command is asked for first, yet the sentence dialog opens: a fixed order decides, not
    // the order of the calls.
    t.requestCommand();
    t.requestSentence();
    t.notifyTimeTickEnd();
    ASSERT_TRUE(w.say().bSayUIOpen());
    EXPECT_EQ(w.say().gameSayUI()->tipList.length(), 2);  // the cube's two sentences
    w.say().onSayCancel();
    // Shows that the losing command request was discarded, not kept for a later tick.
    t.notifyTimeTickEnd();
    EXPECT_FALSE(w.say().bSayUIOpen());
}

TEST(SpiritLists, TheQuickWordsAndCommandsFollowThePauseAndStopStates) {
    SpiritWorld w;
    SpiritPlayer& s = w.spirit();
    // These are copies, so they have to be fetched again after the state changes.
    auto quick = *s.getQuickWords_v();
    auto say = *s.getReferenceCommand_v();
    ASSERT_EQ(quick.size(), 11u);
    ASSERT_EQ(say.size(), 18u);
    EXPECT_EQ(quick[8], "[pause]");
    EXPECT_EQ(quick[9], "[stop]");
    EXPECT_EQ(say[5], "[set camera move speed]");
    EXPECT_EQ(say[17], "[image]");
    w.level().requestLevelPause();
    w.level().requestLevelTimeStop();
    w.render();
    quick = *s.getQuickWords_v();
    say = *s.getReferenceCommand_v();
    EXPECT_EQ(quick[8], "[resume]");
    EXPECT_EQ(quick[9], "[start]");
    EXPECT_EQ(say[15], "[resume]");
    EXPECT_EQ(say[16], "[start]");
    // The spirit has no sentences of its own, only quick words and commands.
    EXPECT_FALSE(s.getReferenceSentence_v().has_value());
}

}  // namespace
