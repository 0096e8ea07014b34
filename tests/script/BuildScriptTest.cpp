/*
 * Checks how a level's build script, a list of semicolon-separated lines, travels from the store
 * to live objects and back. putLines() stores lines, reload() starts a new level that builds them
 * through GameBuildClassTable, and saveBuildScript() stores lines that reflect the objects'
 * present placement. Lines that could not be built but have acceptable names pass through
 * unchanged. Brick is registered for each BuildScripts test and must be unregistered before the
 * fixture's world goes, because its factory holds a pointer to that world's log.
 */
#include "tests/script/ScriptTestSupport.h"

#include "platform/text/Format.h"
#include "script/GameBuildClassTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A small buildable object: its line's field 4 is its x position.
class Brick : public RecordingObject {
public:
    Brick(std::string name, GameLevel* level, CallLog* log) : RecordingObject(std::move(name), level, log) {}
    double x = 0;
};

// Puts the name in field 1, the unique name, and in field 2, the nickname, and leaves field 3
// empty. lineOf("Brick", "ob2", 7) gives "Brick;ob2;ob2;;7;0;0;0;0;0;1;1;1;0;0;0;".
std::string lineOf(const std::string& alias, const std::string& name, double x) {
    return alias + ";" + name + ";" + name + ";;" + wk::Format::shortestDecimal(x) + ";0;0;0;0;0;1;1;1;0;0;0;";
}

class BuildScripts : public ::testing::Test {
protected:
    void SetUp() override {
        CallLog* log = &world.log;
        GameBuildClassTable::BuildClass brick;
        brick.buildObject = [log](const std::string& line, GameLevel* level) -> std::unique_ptr<GameObject> {
            return std::make_unique<Brick>(GameBuildScript::getUniqueName(line), level, log);
        };
        // x is set before registerThenBirth(), so birth already sees the placement. b stays valid
        // across the move because only ownership of the object passes on.
        brick.build = [](std::unique_ptr<GameObject> object, const std::string& line) -> GameObject* {
            auto* b = static_cast<Brick*>(object.get());
            b->x = wk::Format::parseLeadingDecimal(GameBuildScript::getField(line, 4));
            return b->gameLevel()->gameObjectManager()->registerThenBirth(std::move(object));
        };
        // The object living under a line's name may be no Brick, as with "spiritplayer"; nullopt
        // then says that it has no line to give.
        brick.getBuildScriptWords = [](const GameObject& object) -> std::optional<std::string> {
            const auto* b = dynamic_cast<const Brick*>(&object);
            if (!b) return std::nullopt;
            return lineOf("Brick", b->uniqueName(), b->x);
        };
        GameBuildClassTable::registerClass("Brick", brick);
    }
    void TearDown() override { GameBuildClassTable::unregisterClass("Brick"); }

    void putLines(std::vector<std::string> lines) {
        GameBuildScript script;
        script.buildScript_v = std::move(lines);
        world.store().put("default", "levelscript_0_b.dat", script.toAmf());
    }
    // Gives an empty list both for a missing file and for an empty script, so a test that must
    // tell them apart asks has() as well.
    std::vector<std::string> storedLines() {
        const wk::amf::Value* v = world.store().value("default", "levelscript_0_b.dat");
        if (!v) return {};
        return GameBuildScript::fromAmf(*v).value_or(GameBuildScript()).buildScript_v;
    }
    Brick* brick(const std::string& name) {
        return dynamic_cast<Brick*>(world.level().gameObjectManager()->findByName(name));
    }
    // Strips the six characters of ".birth", so "ob2.birth" counts as "ob2", in the order of the
    // calls.
    std::vector<std::string> births() {
        std::vector<std::string> out;
        for (const auto& c : world.log.calls)
            if (c.size() > 6 && c.compare(c.size() - 6, 6, ".birth") == 0) out.push_back(c.substr(0, c.size() - 6));
        return out;
    }

    ScriptWorld world;
};

TEST_F(BuildScripts, NoFileMeansNoBuiltObjectsAndTheFirstSaveCreatesIt) {
    EXPECT_TRUE(world.scripts().levelBuildScript().buildScript_v.empty());
    EXPECT_FALSE(world.store().has("default", "levelscript_0_b.dat"));
    ASSERT_TRUE(world.scripts().saveBuildScript());
    EXPECT_TRUE(world.store().has("default", "levelscript_0_b.dat"));
    EXPECT_TRUE(storedLines().empty());
}

TEST_F(BuildScripts, LinesAreBuiltInOrderAndSavedWithTheirNewPlacement) {
    putLines({lineOf("Brick", "ob2", 7), lineOf("Brick", "ob1", 3)});
    // births() reads the whole log, so calls from the fixture's first level are cleared out first.
    world.log.clear();
    world.reload(false);
    EXPECT_EQ(births(), (std::vector<std::string>{"ob2", "ob1"}));
    ASSERT_NE(brick("ob1"), nullptr);
    EXPECT_EQ(brick("ob1")->x, 3);
    brick("ob1")->x = 51.2;  // moved in build mode
    ASSERT_TRUE(world.scripts().saveBuildScript());
    // Saving keeps the script's order, ob2 before ob1, and changes only field 4 of ob1, from 3 to
    // 51.2.
    EXPECT_EQ(storedLines(), (std::vector<std::string>{lineOf("Brick", "ob2", 7), lineOf("Brick", "ob1", 51.2)}));
    world.reload(false);
    ASSERT_NE(brick("ob1"), nullptr);
    EXPECT_EQ(brick("ob1")->x, 51.2);
}

TEST_F(BuildScripts, LinesThatCannotBeBuiltAreReportedAndOnlyUnsafeNamesDropped) {
    const std::vector<std::string> lines = {
        lineOf("Nothing", "ob1", 0),       // unknown class: kept, not built
        lineOf("Brick", "../evil", 0),     // unsafe name: dropped
        lineOf("Brick", "spiritplayer", 0),  // taken name: kept, not built
        lineOf("Brick", "", 0),            // empty name: dropped
        lineOf("Brick", "ob4", 4),
    };
    putLines(lines);
    world.reload(false);
    ClockedScripts& s = world.scripts();
    EXPECT_EQ(s.levelBuildScript().buildScript_v,
              (std::vector<std::string>{lines[0], lines[2], lines[4]}));
    ASSERT_NE(brick("ob4"), nullptr);
    EXPECT_EQ(brick("ob1"), nullptr);
    // brick() gives null for an absent object and for one of another type; the next check shows
    // that the name is still taken.
    EXPECT_EQ(brick("spiritplayer"), nullptr);
    EXPECT_NE(world.level().gameObjectManager()->findByName("spiritplayer"), nullptr);
    // One level start makes one report, which names the first problems and gives the rest as a
    // count.
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_NE(s.reports[0].find("Nothing"), std::string::npos);
    EXPECT_NE(s.reports[0].find("../evil"), std::string::npos);
    EXPECT_NE(s.reports[0].find("1 more"), std::string::npos);
    // The kept lines go back to the file unchanged; the live spirit player is no brick.
    ASSERT_TRUE(s.saveBuildScript());
    EXPECT_EQ(storedLines(), (std::vector<std::string>{lines[0], lines[2], lines[4]}));
}

TEST_F(BuildScripts, AnUnreadableFileIsKeptAsideAndTheLevelStartsWithoutBuiltObjects) {
    // Bytes that do not decode, and a script of another type, are kept aside alike, with one message.
    const std::vector<std::vector<std::uint8_t>> broken = {{0x0a, 0x13, 0x1f}, {0x06, 0x05, 'h', 'i'}};
    for (const std::vector<std::uint8_t>& bytes : broken) {
        // Each round starts without the kept file or message of the one before, so the checks
        // below can only be met by its own load.
        world.store().files.erase("default/levelscript_0_b.dat.bad");
        world.store().setAsideMessages.clear();
        world.store().putBytes("default", "levelscript_0_b.dat", bytes);
        world.reload(false);
        EXPECT_TRUE(world.scripts().levelBuildScript().buildScript_v.empty());
        EXPECT_FALSE(world.store().has("default", "levelscript_0_b.dat"));
        EXPECT_TRUE(world.store().has("default", "levelscript_0_b.dat.bad"));
        ASSERT_EQ(world.store().setAsideMessages.size(), 1u);
        EXPECT_NE(world.store().setAsideMessages[0].find("levelscript_0_b.dat"), std::string::npos);
    }
}

TEST(BuildScriptLine, FieldsAndStoredShape) {
    const std::string line = "PlanePicture_SamplePPic1;ob1;Nick;t_samplepic1.png;1;2;3;0;0;0;1;1;1;255;-255;0;";
    EXPECT_EQ(GameBuildScript::getBuildClassAlias(line), "PlanePicture_SamplePPic1");
    EXPECT_EQ(GameBuildScript::getUniqueName(line), "ob1");
    EXPECT_EQ(GameBuildScript::getNickname(line), "Nick");
    EXPECT_EQ(GameBuildScript::getField(line, 14), "-255");
    // The line ends in ";", so field 16 is empty. An index past the end, such as 40, gives the
    // same empty string, so a caller cannot tell the two apart.
    EXPECT_EQ(GameBuildScript::getField(line, 16), "");
    EXPECT_EQ(GameBuildScript::getField(line, 40), "");
    EXPECT_EQ(GameBuildScript::getUniqueName("Alias"), "");

    GameBuildScript script;
    script.buildScript_v = {line, "B;ob2;ob2;;0;0;0;0;0;0;1;1;1;0;0;0;"};
    EXPECT_TRUE(script.removeLineOf("ob2"));
    EXPECT_FALSE(script.removeLineOf("ob2"));
    const auto back = GameBuildScript::fromAmf(script.toAmf());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->buildScript_v, script.buildScript_v);
    EXPECT_FALSE(GameBuildScript::fromAmf(wk::amf::Value("x")).has_value());
    // A value that is no script at all gives nullopt, but a script whose buildScript_v holds a
    // number throws, so callers must handle both.
    const wk::amf::Value numbers = wk::amf::Value::object(
        "GameBuildScript", {{"buildScript_v", wk::amf::Value::objectVector("String", {wk::amf::Value(1)})}});
    EXPECT_THROW(GameBuildScript::fromAmf(numbers), wk::PlatformError);
}

}  // namespace

namespace {

TEST(BuildScriptPictures, TemplateLinesAreRebuiltAndSavedWithTheirPlacement) {
    ScriptWorld world;
    // This test registers no class, so the alias must already be in the table. The line must come
    // back character for character, with field 3 empty and -20 in field 14.
    const std::string line = "PlanePicture_SamplePPic1;ob7;Poster;;1;2;3;0;90;0;2;2;1;10;-20;0;";
    GameBuildScript script;
    script.buildScript_v = {line};
    world.store().put("default", "levelscript_0_b.dat", script.toAmf());
    world.reload(false);
    GameObject* built = world.level().gameObjectManager()->findByName("ob7");
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(world.scripts().reports.empty());
    ASSERT_TRUE(world.scripts().saveBuildScript());
    const auto stored = GameBuildScript::fromAmf(*world.store().value("default", "levelscript_0_b.dat"));
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->buildScript_v.size(), 1u);
    EXPECT_EQ(stored->buildScript_v[0], line);
}

}  // namespace
