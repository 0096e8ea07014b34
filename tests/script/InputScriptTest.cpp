/*
 * Checks how key states and words are recorded against level time, saved as AMF and replayed. A
 * test sets the manager's clock by hand and then records or asks for that one time; world.reload()
 * saves the script and loads it in a new level, so later calls meet it as an earlier visit's
 * recording. Each key track is a sorted list of half-open intervals, whose end is OPEN_END while
 * the key is held, and say_v is a list of words sorted by time. Later tests feed malformed values
 * to the loader and record keys from the stage itself.
 */
#include "tests/script/ScriptTestSupport.h"

#include "platform/bytes/Amf3.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr int W = GameInputScript::KeyIndex_W;
constexpr int OPEN = GISOptSubElement::OPEN_END;
using Keys = std::array<int, GameInputScript::KEY_COUNT>;

// 1 means held and -1 means up. The fill is needed because the array starts uninitialised, and it
// reports the other keys as up.
Keys held(bool w, bool a = false) {
    Keys k;
    k.fill(-1);
    if (w) k[W] = 1;
    if (a) k[GameInputScript::KeyIndex_A] = 1;
    return k;
}

std::string words(const std::string* w) { return w ? *w : std::string("<null>"); }

class InputScripts : public ::testing::Test {
protected:
    ScriptWorld world;
    // Looked up on each call because reload() brings a new level with its own script manager,
    // whose clock starts at 0 again; a reference kept across it would name the old one.
    ClockedScripts& s() { return world.scripts(); }
    const GameInputScript& script(const std::string& name) { return s().levelInputScript_d().at(name); }
    const std::vector<GISOptSubElement>& track(const std::string& name, int k) { return script(name).opt_v[k]; }

    // Records W on every tick from `from` to `to` (inclusive), held where heldAt says so.
    template <class Fn>
    void recordW(const std::string& name, int from, int to, Fn heldAt) {
        for (int t = from; t <= to; t += 40) {
            s().now = t;
            s().updateInputScriptForOptForNow(name, held(heldAt(t)));
        }
    }
    // The replayed W state at t: 'H' held, 'R' released now, '.' neither.
    char replayW(const std::string& name, int t) {
        s().now = t;
        // A release shows only on the tick where the interval ends: [400, 880) gives 'H' up to
        // 840, 'R' at 880 and '.' at 920.
        if (s().bInputScriptOptDownForNow(name, W)) return 'H';
        if (s().bInputScriptOptTapForNow(name, W)) return 'R';
        return '.';
    }
    std::string replayWRange(const std::string& name, int from, int to) {
        std::string out;
        for (int t = from; t <= to; t += 40) out += replayW(name, t);
        return out;
    }
};

TEST_F(InputScripts, HeldKeyRecordsOneIntervalAndReplaysHeldThenReleased) {
    recordW("Ada", 320, 1000, [](int t) { return t >= 400 && t <= 840; });
    // The interval ends at the first tick that finds W up, 880, not at the last held one, 840.
    // Recording must therefore run one tick past the hold to close it.
    ASSERT_EQ(track("Ada", W), (std::vector<GISOptSubElement>{{400, 880}}));
    EXPECT_EQ(replayWRange("Ada", 320, 960), "..HHHHHHHHHHHHR..");  // 320, 360, then 400 to 840, 880
}

TEST_F(InputScripts, KeyUpAtTheStartOfARecordedIntervalRemovesIt) {
    recordW("Ada", 400, 520, [](int t) { return t < 520; });  // [400, 520)
    recordW("Ada", 1000, 1120, [](int t) { return t < 1120; });  // [1000, 1120)
    ASSERT_EQ(track("Ada", W).size(), 2u);
    world.reload();
    // W is up at 400, where the first interval starts, so that one goes whole; the tick at 1000
    // does the same to the second.
    recordW("Ada", 360, 1200, [](int) { return false; });
    EXPECT_TRUE(track("Ada", W).empty());
}

TEST_F(InputScripts, HoldingIntoARecordedIntervalJoinsThem) {
    recordW("Ada", 800, 1000, [](int t) { return t < 1000; });  // [800, 1000)
    world.reload();
    // W is down at 800, where the older interval starts, so the two join. The older end at 1000
    // has no effect because W is still held, and the release at 1200 closes the result.
    recordW("Ada", 400, 1200, [](int t) { return t >= 400 && t < 1200; });
    EXPECT_EQ(track("Ada", W), (std::vector<GISOptSubElement>{{400, 1200}}));
}

TEST_F(InputScripts, WordsReplaceOlderWordsAndNullErases) {
    const std::string hello = "hello", walk = "[walk]";
    s().now = 400;
    s().updateInputScriptForSayForNow("Ada", &hello);
    s().now = 800;
    s().updateInputScriptForSayForNow("Ada", &walk);
    world.reload();
    s().now = 400;
    s().updateInputScriptForSayForNow("Ada", &walk);
    s().now = 800;
    s().updateInputScriptForSayForNow("Ada", nullptr);
    s().now = 1200;
    s().updateInputScriptForSayForNow("Ada", nullptr);  // nothing there: nothing inserted
    ASSERT_EQ(script("Ada").say_v.size(), 1u);
    // Words answer only at their own time: 360 and 440, one tick either side of 400, give null.
    s().now = 360;
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "<null>");
    s().now = 400;
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "[walk]");
    s().now = 440;
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "<null>");
}

// A mark is added to words at the same time but replaces another mark there. At 400 "hi" becomes
// "hi[SIS]"; at 1200 the end mark displaces the start mark, leaving "[EIS]"; at 800 the next
// visit's start mark turns "[EIS]" into "[SIS]".
TEST_F(InputScripts, ControlMarksAcrossVisits) {
    const std::string hi = "hi";
    s().now = 400;
    s().updateInputScriptForSayForNow("Ada", &hi);
    s().markStartInputScriptForSayForNow("Ada");  // gain where older words stand
    s().now = 800;
    s().markEndInputScriptForSayForNow("Ada");
    s().now = 1200;
    s().markStartInputScriptForSayForNow("Ada");  // paused level: gain and lose at one time
    s().markEndInputScriptForSayForNow("Ada");
    world.reload();
    s().now = 800;
    s().markStartInputScriptForSayForNow("Ada");  // regain where the last visit lost control
    s().now = 400;
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "hi[SIS]");
    s().now = 800;
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "[SIS]");
    s().now = 1200;
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "[EIS]");
}

TEST_F(InputScripts, RemoveFromNowOnWhileHeldKeepsTheOpenIntervalAndEarlierWords) {
    const std::string early = "early", late = "late", now = "now";
    recordW("Ada", 2000, 2200, [](int t) { return t < 2200; });  // [2000, 2200)
    s().now = 200;
    s().updateInputScriptForSayForNow("Ada", &early);
    s().now = 600;
    s().updateInputScriptForSayForNow("Ada", &now);
    s().now = 1600;
    s().updateInputScriptForSayForNow("Ada", &late);
    world.reload();
    recordW("Ada", 400, 600, [](int) { return true; });  // W held from 400, still held
    s().now = 600;
    // The cut falls after 600, not on it: the words at 600 stay, while those at 1600 and the
    // interval from 2000 go. The interval from 400 began earlier and is still held, so it stays
    // open.
    s().removeInputScriptFromNowOn("Ada");
    EXPECT_EQ(track("Ada", W), (std::vector<GISOptSubElement>{{400, OPEN}}));
    ASSERT_EQ(script("Ada").say_v.size(), 2u);
    EXPECT_EQ(script("Ada").say_v.back().levelTime, 600);
}

TEST_F(InputScripts, ScriptSavedWhileAKeyIsHeldReplaysItHeld) {
    recordW("Ada", 400, 480, [](int) { return true; });
    // Saving does not close the interval at the last tick, so the loaded script holds W without
    // limit, even at 1000000.
    world.reload();
    EXPECT_EQ(track("Ada", W), (std::vector<GISOptSubElement>{{400, OPEN}}));
    EXPECT_EQ(replayWRange("Ada", 360, 520), ".HHHH");
    EXPECT_EQ(replayW("Ada", 1000000), 'H');
}

TEST_F(InputScripts, OverLongWordsAreCutSoTheSavedScriptReadsBack) {
    // fromAmf refuses words longer than MAX_WORDS_LENGTH, so without the cut at recording time the
    // saved script would be refused on the next load.
    const std::string huge(GameInputScript::MAX_WORDS_LENGTH + 10, 'x');
    s().now = 400;
    s().updateInputScriptForSayForNow("Ada", &huge);
    world.reload();
    s().now = 400;
    ASSERT_NE(s().getInputScriptSayForNow("Ada"), nullptr);
    EXPECT_EQ(s().getInputScriptSayForNow("Ada")->size(), GameInputScript::MAX_WORDS_LENGTH);
    EXPECT_TRUE(s().reports.empty());
}

TEST_F(InputScripts, AQueryAloneCreatesAnEmptyScriptThatIsSaved) {
    s().now = 40;
    EXPECT_EQ(s().getInputScriptSayForNow("Nobody"), nullptr);
    EXPECT_FALSE(s().bInputScriptOptDownForNow("Nobody", W));
    // Index 8 is past the tracks 0 to 7 and must give false.
    EXPECT_FALSE(s().bInputScriptOptDownForNow("Nobody", 8));
    ASSERT_TRUE(s().saveInputScript());
    const wk::amf::Value* file = world.store().value("default", "levelscript_0_i.dat");
    ASSERT_NE(file, nullptr);
    const wk::amf::Dictionary* d = file->asDictionary();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->find(wk::amf::Value("Nobody")), nullptr);
    s().removeInputScript("Nobody");
    EXPECT_EQ(s().levelInputScript_d().count("Nobody"), 0u);
}

TEST_F(InputScripts, TimeInSetsTheCursorsBackAndKeepsTracksSorted) {
    const std::string a = "a", b = "b";
    recordW("Ada", 400, 1200, [](int t) { return t >= 800 && t < 1000; });  // [800, 1000)
    s().now = 1000;
    s().updateInputScriptForSayForNow("Ada", &a);
    // Time in: the clock goes back to 400 and the player records again.
    recordW("Ada", 400, 560, [](int t) { return t < 560; });  // [400, 560)
    s().now = 440;
    s().updateInputScriptForSayForNow("Ada", &b);
    // The later recording lands in front: [400, 560) before [800, 1000), and the words at 440
    // before those at 1000. fromAmf refuses lists that are out of order, so appending would spoil
    // the file.
    EXPECT_EQ(track("Ada", W), (std::vector<GISOptSubElement>{{400, 560}, {800, 1000}}));
    ASSERT_EQ(script("Ada").say_v.size(), 2u);
    EXPECT_EQ(script("Ada").say_v[0].levelTime, 440);
    world.reload();
    EXPECT_EQ(replayWRange("Ada", 360, 1040), ".HHHHR.....HHHHHR.");
    s().now = 440;
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "b");
    s().now = 1000;
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "a");
    s().now = 440;  // a lookup after the clock went back still finds its event
    EXPECT_EQ(words(s().getInputScriptSayForNow("Ada")), "b");
}

TEST_F(InputScripts, ReleasingAnOpenIntervalDropsWhatItReachedOver) {
    recordW("Ada", 1520, 1600, [](int t) { return t < 1600; });  // [1520, 1600)
    world.reload();
    s().now = 1400;
    s().updateInputScriptForOptForNow("Ada", held(true));  // [1400, open) reaches over it
    // An open interval may stand over later ones while its real end is unknown.
    ASSERT_EQ(track("Ada", W).size(), 2u);
    // Control comes back later and finds the key up: the release closes the open interval, and
    // the interval it reached over would overlap it.
    s().now = 1560;
    s().updateInputScriptForOptForNow("Ada", held(false));
    // [1520, 1600) starts before the release at 1560, so it is dropped whole, not cut to [1560,
    // 1600).
    EXPECT_EQ(track("Ada", W), (std::vector<GISOptSubElement>{{1400, 1560}}));
}

TEST_F(InputScripts, StoredShapeWritesTimesAsIntegersAndTheOpenEndAsADouble) {
    recordW("Ada", 400, 480, [](int) { return true; });
    ASSERT_TRUE(s().saveInputScript());
    const wk::amf::Value* file = world.store().value("default", "levelscript_0_i.dat");
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> bytes;
    // The memory store holds a value, not bytes, so the test encodes and decodes it to see the
    // types a file would give. AMF3 integers have 29 bits and larger numbers travel as doubles, so
    // fromAmf must take either type as a time.
    wk::amf::Amf3Writer(bytes).write(*file);
    const wk::amf::Value back = wk::amf::Amf3Reader(bytes.data(), bytes.size()).read();
    const wk::amf::Value* entry = back.asDictionary()->find(wk::amf::Value("Ada"));
    ASSERT_NE(entry, nullptr);
    const wk::amf::Value* w = entry->member("opt_W_v");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->asObjectVector()->items.size(), 1u);
    const wk::amf::Value& interval = w->asObjectVector()->items[0];
    EXPECT_EQ(interval.member("startLevelTime")->type(), wk::amf::Type::Integer);
    EXPECT_EQ(interval.member("endLevelTime")->type(), wk::amf::Type::Double);
    EXPECT_EQ(GameInputScript::fromAmf(*entry).opt_v[W], (std::vector<GISOptSubElement>{{400, OPEN}}));
}

class BadInputFiles : public ::testing::Test {
protected:
    ScriptWorld world;
};

TEST_F(BadInputFiles, AFileThatCannotBeDecodedIsKeptAsideAndTheLevelStartsEmpty) {
    const std::vector<std::uint8_t> garbage = {0x11, 0x0a, 0xff, 0x01};
    world.store().putBytes("default", "levelscript_0_i.dat", garbage);
    // The level being left must not save, or its own input scripts would replace the bad file
    // before it is read.
    world.reload(false);
    EXPECT_TRUE(world.scripts().levelInputScript_d().empty());
    ASSERT_EQ(world.store().setAsideMessages.size(), 1u);
    EXPECT_NE(world.store().setAsideMessages[0].find("levelscript_0_i.dat"), std::string::npos);
    const auto& kept = world.store().files.at("default/levelscript_0_i.dat.bad");
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(kept), garbage);
    // The level's next save writes a good file and leaves the kept one alone.
    world.scripts().now = 40;
    // The query is enough to create an empty script for "Ada", which gives the save something to
    // write.
    world.scripts().getInputScriptSayForNow("Ada");
    ASSERT_TRUE(world.scripts().saveInputScript());
    EXPECT_NE(world.store().value("default", "levelscript_0_i.dat"), nullptr);
    EXPECT_TRUE(world.store().has("default", "levelscript_0_i.dat.bad"));
}

TEST_F(BadInputFiles, AScriptOfTheWrongInnerShapeIsRefusedWhole) {
    using wk::amf::Value;
    // say_v holds a number where a vector of say events belongs. This one bad entry refuses the
    // whole dictionary, and the message names the member.
    const Value badScript = Value::object("GameInputScript", {{"say_v", Value(1)}});
    world.store().put("default", "levelscript_0_i.dat", Value::dictionary({{Value("Ada"), badScript}}));
    world.reload(false);
    EXPECT_TRUE(world.scripts().levelInputScript_d().empty());
    ASSERT_EQ(world.store().setAsideMessages.size(), 1u);
    EXPECT_NE(world.store().setAsideMessages[0].find("say_v"), std::string::npos) << world.store().setAsideMessages[0];
    EXPECT_TRUE(world.store().has("default", "levelscript_0_i.dat.bad"));

    // A file of another type altogether goes the same way.
    world.store().setAsideMessages.clear();
    world.store().put("default", "levelscript_0_i.dat", Value("a text"));
    world.reload(false);
    EXPECT_TRUE(world.scripts().levelInputScript_d().empty());
    EXPECT_EQ(world.store().setAsideMessages.size(), 1u);
}

TEST(InputScriptShape, RefusesEveryShapeThePartsDoNotGive) {
    using wk::amf::Value;
    auto opt = [](int s, int e) {
        return Value::object("GISOptSubElement", {{"startLevelTime", Value(s)}, {"endLevelTime", Value(e)}});
    };
    auto say = [](int t, Value w) { return Value::object("GISSaySubElement", {{"levelTime", Value(t)}, {"words", w}}); };
    // Gives all eight tracks, with the intervals under test in track 0, so a refusal comes from
    // the part a case spoils.
    auto scriptWith = [&](std::vector<Value> says, std::vector<Value> w) {
        std::vector<wk::amf::Field> m{{"say_v", Value::objectVector("GISSaySubElement", std::move(says))}};
        for (int k = 0; k < 8; ++k)
            m.emplace_back(GameInputScript::TRACK_NAMES[k],
                           Value::objectVector("GISOptSubElement", k == 0 ? w : std::vector<Value>{}));
        return Value::object("GameInputScript", std::move(m));
    };
    // The permitted edge cases: null words, intervals that touch at 40, and a closed interval that
    // starts under an open one.
    EXPECT_NO_THROW(GameInputScript::fromAmf(scriptWith({say(40, "a"), say(80, Value::null())}, {opt(0, 40), opt(40, OPEN), opt(80, 120)})));
    // An interval from 40 to 40 covers no time and is refused. 0 to 80 and 40 to 120 overlap as
    // closed intervals, which is refused although an open interval may reach over a later one.
    const std::vector<std::pair<const char*, Value>> bad = {
        {"not a script", Value::object("GISSaySubElement")},
        {"say out of order", scriptWith({say(80, "a"), say(40, "b")}, {})},
        {"two events at one time", scriptWith({say(40, "a"), say(40, "b")}, {})},
        {"words not text", scriptWith({say(40, Value(3))}, {})},
        {"over-long words", scriptWith({say(40, std::string(GameInputScript::MAX_WORDS_LENGTH + 1, 'x'))}, {})},
        {"empty interval", scriptWith({}, {opt(40, 40)})},
        {"overlapping closed", scriptWith({}, {opt(0, 80), opt(40, 120)})},
        {"out of order", scriptWith({}, {opt(80, 120), opt(0, 40)})},
        {"time not a number", scriptWith({}, {Value::object("GISOptSubElement", {{"startLevelTime", Value("x")}})})},
        {"wrong element alias", scriptWith({}, {say(1, "x")})},
    };
    for (const auto& [what, value] : bad) EXPECT_THROW(GameInputScript::fromAmf(value), wk::PlatformError) << what;
}

// The reports list stays empty because a file of the wrong type is announced through the store's
// setAsideMessages, as the second half of the test above shows.
TEST_F(BadInputFiles, AFileOfAnotherTopShapeGivesAnEmptyDictionaryWithoutComplaint) {
    world.store().put("default", "levelscript_0_i.dat", wk::amf::Value("text"));
    world.reload(false);
    EXPECT_TRUE(world.scripts().levelInputScript_d().empty());
    EXPECT_TRUE(world.scripts().reports.empty());
}

}  // namespace

namespace {

TEST(LiveRecording, KeysComeFromThePadStateOfThisRender) {
    ScriptWorld world;
    ClockedScripts& s = world.scripts();
    wk::KeyEvent w;
    w.keyCode = 87;
    world.stage.keyPressed(w);
    world.stage.step();
    s.now = 400;
    // Without a key array this overload takes the keys from the stage, so the stage must step
    // after each key event. Those steps do not move the level time, which the test sets itself;
    // the release is recorded at 440 however many steps precede it.
    s.updateInputScriptForOptForNow("Ada");
    world.stage.keyReleased(w);
    world.stage.step();
    world.stage.step();
    s.now = 440;
    s.updateInputScriptForOptForNow("Ada");
    EXPECT_EQ(s.levelInputScript_d().at("Ada").opt_v[W], (std::vector<GISOptSubElement>{{400, 440}}));
}

}  // namespace
