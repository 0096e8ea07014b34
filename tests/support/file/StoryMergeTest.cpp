/*
 * Merges a source story "s" into a target "t" and checks what arrives, what is renamed and what
 * stays. Helpers build scripts, recordings and clip lists as AMF values, save them under either
 * story, and reduce stored results to plain lines, names or times that are easy to compare. Most
 * tests first call makeStories(), whose counters and unlocked levels decide the expected names and
 * level limits. A source object with a generated name gets its number plus the target's counter,
 * so ob0 becomes oba when that counter is 10.
 */
#include "support/file/ArchiveFixture.h"
#include "support/file/ScopedStoryPath.h"

#include <filesystem>
#include <map>

namespace {

using wk::amf::Value;
using wktest::ArchiveTest;
using wktest::buildScript;
using wktest::bytesOf;
using wktest::linesOf;

// A recording with words at the given times (none: an empty recording).
Value recording(std::vector<int> sayTimes) {
    // Each time becomes one spoken line with the same words, so a test can recognise a recording
    // by its time alone. No times give a recording whose tracks are all empty.
    std::vector<Value> says;
    for (int t : sayTimes) says.push_back(Value::dynamicObject({{"levelTime", t}, {"words", "hi"}}));
    std::vector<wk::amf::Field> members = {{"say_v", Value::objectVector("GISSaySubElement", std::move(says))}};
    for (const char* track : {"opt_W_v", "opt_A_v", "opt_S_v", "opt_D_v", "opt_I_v", "opt_J_v", "opt_K_v", "opt_L_v"})
        members.emplace_back(track, Value::objectVector("GISOptSubElement"));
    return Value::object("GameInputScript", std::move(members));
}

Value inputMap(std::vector<std::pair<std::string, Value>> entries) {
    std::vector<std::pair<Value, Value>> d;
    for (auto& [k, v] : entries) d.emplace_back(Value(k), std::move(v));
    return Value::dictionary(std::move(d));
}

// The first say time of each character of a stored map; -1 for an empty recording.
std::map<std::string, int> firstSays(const Value& map) {
    std::map<std::string, int> out;
    for (const auto& [k, v] : map.asDictionary()->entries) {
        const auto& says = v.member("say_v")->asObjectVector()->items;
        // The result is a sorted map, so comparisons do not depend on the order of the stored
        // entries.
        std::int32_t t = -1;
        if (!says.empty()) says.front().member("levelTime")->asInt(t);
        out[*k.asString()] = t;
    }
    return out;
}

Value clips(std::vector<std::string> names) {
    std::vector<Value> items;
    for (auto& n : names) items.push_back(Value::dynamicObject({{"name", n}, {"frames", 3}}));
    return Value::objectVector("SkeletonClipNode", std::move(items));
}

std::vector<std::string> clipNames(const Value& list) {
    std::vector<std::string> out;
    for (const Value& c : list.asObjectVector()->items) out.push_back(*c.member("name")->asString());
    return out;
}

class MergeTest : public ArchiveTest {
protected:
    // The typed objects built by the helpers above use these class names, so they are registered
    // before a test saves or loads them. The registry is global and this runs again for each test.
    MergeTest() {
        for (const char* alias : {"GameInputScript", "GISSaySubElement", "GISOptSubElement", "SkeletonClipNode"})
            wk::amf::AmfAliasRegistry::global().registerClassAlias(alias);
    }
    void save(const std::string& story, const Value& v, const std::string& name) {
        ScopedStoryPath s(*store, story);
        // A failed assertion here ends only this helper; the calling test goes on.
        ASSERT_TRUE(store->saveObject(v, name));
    }
    void saveBytes(const std::string& story, const std::string& bytes, const std::string& name) {
        ScopedStoryPath s(*store, story);
        ASSERT_TRUE(store->saveObject(wk::Bytes(bytesOf(bytes)), name));
    }
    std::optional<Value> load(const std::string& story, const std::string& name) {
        ScopedStoryPath s(*store, story);
        return store->loadObject(name);
    }
    // Reads the file on disk, not through the store, so the comparison is byte for byte.
    std::string bytesIn(const std::string& story, const std::string& name) {
        const auto b = fileIn(story, name).readBytes();
        return {b.begin(), b.end()};
    }
    int intIn(const std::string& story, const std::string& name) {
        std::int32_t n = -1;
        load(story, name)->asInt(n);
        return n;
    }
    bool merge() {
        store->setCurrentStoryPath("t");
        const bool ok = store->mergeStory("s");
        // Checked on success and failure alike: merging reads another story but must leave "t" as
        // the current one.
        EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("t"));
        return ok;
    }

    // T: counter 10, unlocked to 1; S: counter 3, unlocked to 2.
    void makeStories() {
        save("t", Value(1), "unlocklevel.dat");
        save("t", Value(10), "objectglobalid.dat");
        save("t", buildScript({"Box;ob9;Mine;;"}), "levelscript_0_b.dat");
        save("s", Value(2), "unlocklevel.dat");
        save("s", Value(3), "objectglobalid.dat");
    }
};

TEST_F(MergeTest, BuiltObjectsArriveUnderNewNamesWithTheirFiles) {
    makeStories();
    // Only the first three lines may arrive. The source's counter is 3, so only ob0, ob1 and ob2
    // count as generated names; each of the other lines breaks one rule and is dropped.
    save("s",
         buildScript({
             "Box;ob0;Crate;;",
             "Box;ob1;ob1;ob1_p.png;",    // the nickname stays even where it equals the old name
             "Box;ob2;Lamp;ob0_p.png;",   // cloned from another object's texture
             "Box;Ada;Ada;;",             // not a generated name
             "Box;ob3;Late;;",            // beyond the source's counter
             "Box;OB1;Loud;;",            // upper case
             "Box;ob01;Zero;;",           // a leading zero
             "Box;ob0;Odd;obq_p.png;",    // a texture of a name beyond the counter
             "Box;ob0;Odd;ob1.png;",      // a texture of another form
         }),
         "levelscript_0_b.dat");
    saveBytes("s", "picture one", "ob1_p.png");
    save("s", Value::dynamicObject({{"shine", 1}}), "ob1_s.dat");
    save("s", buildScript({"Box;ob2;Far;;"}), "levelscript_2_b.dat");  // T has none
    save("s", buildScript({"Box;ob0;Top;;"}), "levelscript_5_b.dat");  // above uS

    ASSERT_TRUE(merge());
    EXPECT_EQ(notices.all, std::vector<std::string>{"successMerge:Success Merged"});
    EXPECT_EQ(intIn("t", "unlocklevel.dat"), 2);
    // 10 + 3 = 13: the target's counter moves past all the numbers the source could have used, oba
    // to obc, so later objects cannot take them again. The unlocked level becomes the larger of 1
    // and 2.
    EXPECT_EQ(intIn("t", "objectglobalid.dat"), 13);
    // Renaming covers the texture as well as the object: the third line is ob2, now obc, and shows
    // the texture of ob0, now oba. The nickname in the third field is left as it was.
    EXPECT_EQ(linesOf(*load("t", "levelscript_0_b.dat")),
              (std::vector<std::string>{"Box;ob9;Mine;;", "Box;oba;Crate;;", "Box;obb;ob1;obb_p.png;",
                                        "Box;obc;Lamp;oba_p.png;"}));
    EXPECT_EQ(bytesIn("t", "obb_p.png"), "picture one");
    EXPECT_TRUE(load("t", "obb_s.dat")->member("shine"));
    EXPECT_FALSE(fileIn("t", "ob1_p.png").exists());
    EXPECT_FALSE(fileIn("t", "ob1_s.dat").exists());
    EXPECT_EQ(linesOf(*load("t", "levelscript_2_b.dat")), std::vector<std::string>{"Box;obc;Far;;"});
    // Level 5 is above both unlocked levels, yet its objects are merged: built objects are not
    // limited by them, unlike recordings.
    EXPECT_EQ(linesOf(*load("t", "levelscript_5_b.dat")), std::vector<std::string>{"Box;oba;Top;;"});
    // The source is read, never changed.
    EXPECT_EQ(linesOf(*load("s", "levelscript_2_b.dat")), std::vector<std::string>{"Box;ob2;Far;;"});
}

TEST_F(MergeTest, RecordingsFillOnlyEmptyOnesUpToTheSmallerUnlockedLevel) {
    makeStories();
    // Ada's recording in T is empty and can be filled; Bob's is not and must stay.
    save("t", inputMap({{"Ada", recording({})}, {"Bob", recording({5})}}), "levelscript_0_i.dat");
    save("s", inputMap({{"Ada", recording({1})}, {"Bob", recording({2})}, {"Cid", recording({3})},
                        {"ob1", recording({4})}, {"ob7", recording({6})}}),
         "levelscript_0_i.dat");
    save("t", inputMap({{"Ada", recording({10})}}), "levelscript_2_i.dat");
    save("s", inputMap({{"Ada", recording({20})}}), "levelscript_2_i.dat");  // above min(uT, uS)
    save("s", inputMap({{"ob0", recording({30})}, {"Eve", recording({31})}}), "levelscript_3_i.dat");

    ASSERT_TRUE(merge());
    // Ada takes time 1 from S, Bob keeps 5, Cid is added, and ob1 becomes obb. ob7 is beyond the
    // source's counter of 3 and is left out.
    EXPECT_EQ(firstSays(*load("t", "levelscript_0_i.dat")),
              (std::map<std::string, int>{{"Ada", 1}, {"Bob", 5}, {"Cid", 3}, {"obb", 4}}));
    // The smaller unlocked level is min(1, 2) = 1, so level 2 keeps T's own recording.
    EXPECT_EQ(firstSays(*load("t", "levelscript_2_i.dat")), (std::map<std::string, int>{{"Ada", 10}}));
    // A map only S has is copied whole, its generated names renamed.
    EXPECT_EQ(firstSays(*load("t", "levelscript_3_i.dat")), (std::map<std::string, int>{{"Eve", 31}, {"oba", 30}}));
}

TEST_F(MergeTest, ClipsTakeFreeNames) {
    makeStories();
    save("t", clips({"wave", "wave1", "run"}), "humanplayer_customanim.dat");
    save("s", clips({"wave", "run", "run", "jump"}), "humanplayer_customanim.dat");
    ASSERT_TRUE(merge());
    const std::optional<Value> merged = load("t", "humanplayer_customanim.dat");
    ASSERT_TRUE(merged);
    // T's clips stay first and unchanged. "wave" and "wave1" are taken, so S's wave becomes
    // "wave2". The first "run" becomes "run1", which then counts as taken, so the second becomes
    // "run2". "jump" is free and keeps its name.
    EXPECT_EQ(clipNames(*merged),
              (std::vector<std::string>{"wave", "wave1", "run", "wave2", "run1", "run2", "jump"}));
    EXPECT_EQ(merged->asObjectVector()->typeName, "SkeletonClipNode");
}

TEST_F(MergeTest, FilesTheTargetDoesNotListAreCopied) {
    makeStories();
    save("t", Value("mine"), "Ada_s.dat");
    save("s", Value("theirs"), "Ada_s.dat");
    save("s", Value(42), "score.dat");
    // ob5 has the form of a generated name but is not below the source's counter of 3, so its
    // settings file does not come along.
    save("s", Value("owned"), "ob5_s.dat");
    saveBytes("s", "photo", "photo.png");
    saveBytes("s", "gone", "lost.png");
    // Removing the file behind the store's back leaves its name in the picture list. The merge
    // must pass over it and not list it in T either.
    std::filesystem::remove(fileIn("s", "lost.png").native());  // listed, but no file

    ASSERT_TRUE(merge());
    EXPECT_EQ(*load("t", "Ada_s.dat")->asString(), "mine");
    EXPECT_EQ(intIn("t", "score.dat"), 42);
    EXPECT_FALSE(fileIn("t", "ob5_s.dat").exists());
    EXPECT_EQ(bytesIn("t", "photo.png"), "photo");
    EXPECT_FALSE(fileIn("t", "lost.png").exists());
    EXPECT_EQ(storedList("t", "picturepathreg.dat"), std::vector<std::string>{"photo.png"});
}

TEST_F(MergeTest, AnUnreadableSourceLeavesTheTargetByteForByte) {
    makeStories();
    save("s", buildScript({"Box;ob0;Crate;;"}), "levelscript_0_b.dat");
    save("s", Value(1), "score.dat");
    // Overwritten after the save, so the file is still listed but no longer decodes.
    wk::FsPath(fileIn("s", "score.dat")).writeBytes(bytesOf("\x0a\xff\xff"));
    // S also holds an object that could be merged, so a merge that wrote before it had read
    // everything would show up against this snapshot.
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const auto& e : std::filesystem::directory_iterator(gameFolder() + "/t"))
        before[e.path().filename()] = wk::FsPath(e.path().string()).readBytes();

    EXPECT_FALSE(merge());
    ASSERT_EQ(notices.all.size(), 1u);
    EXPECT_EQ(notices.all[0].rfind("failMerge:Fail to merge,\n", 0), 0u);
    EXPECT_NE(notices.all[0].find("score.dat"), std::string::npos);
    std::map<std::string, std::vector<std::uint8_t>> after;
    for (const auto& e : std::filesystem::directory_iterator(gameFolder() + "/t"))
        after[e.path().filename()] = wk::FsPath(e.path().string()).readBytes();
    // Compares names as well as contents, so an added or removed file fails too.
    EXPECT_EQ(after, before);
}

TEST_F(MergeTest, AFailedWriteEndsWithTheStoresMessage) {
    makeStories();
    save("s", Value(1), "score.dat");
    // T does not list score.dat, so the merge tries to copy it and fails in the write, not in the
    // reading.
    wk::FsPath(gameFolder() + "/t/score.dat").makeFolder();  // the write cannot replace a folder
    EXPECT_FALSE(merge());
    ASSERT_EQ(notices.all.size(), 1u);
    EXPECT_EQ(notices.all[0].rfind("failMerge:Fail to merge,\n", 0), 0u);
    EXPECT_NE(notices.all[0].find("score.dat"), std::string::npos);
    // The store's own text arrives inside the merge notice, so it must not be shown a second time
    // as a message.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
