/*
 * Checks how stored key mappings are loaded at start-up, changed by a match and written back,
 * along with the countdown text of the tip. Mappings are seeded before the game is placed, because
 * placing it is what loads them. A match is then driven step by step: a key release is handled in
 * the following render, and moving the clock on by ten seconds ends the match. A list that is
 * rejected or a file that cannot be read has to leave an empty mapping and a message while the
 * game still starts.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/GameInfoManager.h"
#include "gamepad/GamepadMatcher.h"
#include "platform/bytes/AmfValue.h"
#include "platform/core/PlatformError.h"
#include "platform/display/TextBlock.h"
#include "tests/gamepad/PadWorld.h"

namespace {

// A store whose reads of one file fail as a corrupt file does.
class FailingStore : public MemorySupport {
public:
    using MemorySupport::MemorySupport;
    // The exception leaves the load itself, so the game reaches its first level only if the code
    // reading the file catches it. Other paths go to the normal store.
    std::optional<wk::amf::Value> loadObject(const std::string& path) override {
        if (path == failing) throw wk::PlatformError("cannot read " + path + ": bad AMF3 marker");
        return MemorySupport::loadObject(path);
    }
    std::string failing;
};

class FailingGame : public PadGame {
public:
    // The store is swapped after PadGame's constructor and before the game is placed, so the
    // start-up reads go through it and the downcast in the start-up test is valid.
    explicit FailingGame(CallLog* log) : PadGame(log) { gameSupport_ = std::make_unique<FailingStore>(this); }
};

}  // namespace

TEST(GamepadMatcher, TipCountsStartedSeconds) {
    EXPECT_EQ(GamepadMatcher::tipText(10000), ">..........");
    // Rounded up: 3200 ms is three full seconds and a started fourth, hence four dots.
    EXPECT_EQ(GamepadMatcher::tipText(3200), ">....");
    EXPECT_EQ(GamepadMatcher::tipText(1), ">.");
    // Position i of a stored mapping belongs to entry i of this list, so reordering it would hand
    // saved codes to other keys.
    EXPECT_EQ(GamepadMatcher::matchKey_v(), (std::vector<int>{67, 87, 65, 83, 68, 82, 78, 73, 74, 75, 76, 85}));
}

TEST(GamepadMatcher, MappingsLiveInTheDefaultStoryWhateverStoryIsCurrent) {
    PadWorld w;
    w.game.store().put("default", GamepadMatcher::getKeyboardMatchPath(), wk::amf::Value::intVector({90, 88}));
    w.game.store().put("other", GamepadMatcher::getKeyboardMatchPath(), wk::amf::Value::intVector({77}));
    w.game.store().story = "other";
    w.place();
    GamepadMatcher& m = *w.pad().gamepadMatcher();
    EXPECT_EQ(m.matchedCodeKeyboard_v(), (std::vector<int>{90, 88}));
    EXPECT_EQ(w.game.store().story, std::optional<std::string>("other"));

    // A match made while "other" is current is saved into "default".
    w.game.store().story = "other";
    w.keyUp(8);
    w.render();
    w.keyUp(49);
    w.render();
    w.now += 10000;
    w.render();
    const wk::amf::Value* saved = w.game.store().value("default", GamepadMatcher::getKeyboardMatchPath());
    ASSERT_TRUE(saved && saved->asIntVector());
    // Only the first position was filled before the time-out: 49 replaces 90, while 88 at the
    // second position is kept.
    EXPECT_EQ(saved->asIntVector()->items, (std::vector<std::int32_t>{49, 88}));
    EXPECT_EQ(w.game.store().story, std::optional<std::string>("other"));
    const wk::amf::Value* untouched = w.game.store().value("other", GamepadMatcher::getKeyboardMatchPath());
    EXPECT_EQ(untouched->asIntVector()->items, (std::vector<std::int32_t>{77}));
}

TEST(GamepadMatcher, StoredValuesThatAreNotAShortIntegerListGiveAnEmptyMappingAndAMessage) {
    struct Case {
        const char* name;
        wk::amf::Value value;
        bool message;
    };
    std::vector<std::int32_t> thirteen(13, 65);
    const Case cases[] = {
        {"twelve", wk::amf::Value::intVector(std::vector<std::int32_t>(12, 65)), false},
        {"thirteen", wk::amf::Value::intVector(thirteen), true},
        {"text", wk::amf::Value("WASD"), true},
        {"doubles", wk::amf::Value::doubleVector({87, 65}), true},
        {"array", wk::amf::Value::array({wk::amf::Value(87)}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadWorld w;
        w.game.store().put("default", GamepadMatcher::getKeyboardMatchPath(), c.value);
        w.place();
        const auto& v = w.pad().gamepadMatcher()->matchedCodeKeyboard_v();
        EXPECT_EQ(v.empty(), c.message);
        const std::string shown = w.game.gameInfoManager()->messageTextField()->text();
        EXPECT_EQ(shown.find("keyboardmatch.dat") != std::string::npos, c.message) << shown;
        // The keys still work with their defaults.
        w.keyDown('W');
        w.render();
        // The accepted list binds W to code 65, so pressing W itself does nothing and reads -1.
        EXPECT_EQ(w.pad().state_GameDown_W(), c.message ? 1 : -1);
    }
}

TEST(GamepadMatcher, AFileThatCannotBeReadDoesNotStopStartUp) {
    CallLog log;
    PadWorld w;
    FailingGame game(&log);
    static_cast<FailingStore&>(*game.gameSupport()).failing = GamepadMatcher::getHandleMatchPath();
    w.stage.root().addChild(game);
    game.placeOnStage(w.stage);
    for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i) w.render();
    ASSERT_TRUE(game.currentGameLevel());
    EXPECT_TRUE(game.manager().gamepadMatcher()->matchedCodeHandle_v().empty());
    EXPECT_NE(game.gameInfoManager()->messageTextField()->text().find("handlematch.dat"), std::string::npos);
    // The game is declared after the world and so destroyed before it; it is detached while both
    // still exist.
    w.stage.root().removeChild(game);
}
