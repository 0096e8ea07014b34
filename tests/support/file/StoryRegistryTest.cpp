/*
 * Checks the story registry of the desktop store, both through the store's own calls and through
 * the bytes of storyreg.dat. The tests cover how a first load creates the registry, how repeated
 * registration merges into one entry, and what a delete removes or refuses to touch. Loads through
 * the store show what a caller gets, while storedRegistry decodes the file itself, so a change
 * that never reached the disk is noticed. A delete needs the story's folder to exist, so tests
 * save a file before they expect one to succeed.
 */
#include "platform/core/PlatformError.h"
#include "support/file/StoreFixture.h"

#include <string>

namespace {

using wk::amf::Value;
using wktest::StoreTest;

// Turns each way a lookup can miss into a text of its own, so one EXPECT_EQ tells a missing entry
// from a missing member or a value that is not text. The registry must hold an array, because
// asArray() is dereferenced unchecked.
std::string member(const Value& registry, const std::string& story, const char* name) {
    const Value* entry = registry.asArray()->find(story);
    if (!entry) return "(no entry)";
    const Value* m = entry->member(name);
    if (!m) return "(no member)";
    const wk::amf::Text* text = m->asString();
    return text ? text->str() : "(not text)";
}

// The registry as it is on disk, read past the store.
Value storedRegistry(const std::string& gameFolder) {
    // Decoding the raw bytes here keeps anything the store may hold in memory out of the result.
    const std::vector<std::uint8_t> raw = wk::FsPath(gameFolder).resolve("storyreg.dat").readBytes();
    return wk::amf::Amf3Reader(raw.data(), raw.size()).read();
}

class StoryRegistryTest : public StoreTest {};

TEST_F(StoryRegistryTest, AFreshDeviceHasTheDefaultStoryWritten) {
    const Value registry = store->loadStory_a();
    ASSERT_TRUE(registry.asArray());
    // Stories are string keys in the associative part, so the dense part has to stay empty.
    EXPECT_TRUE(registry.asArray()->dense.empty());
    ASSERT_EQ(registry.asArray()->associative.size(), 1u);
    EXPECT_EQ(member(registry, "default", "createdAt"), "_");
    EXPECT_EQ(member(registry, "default", "description"), "");

    const Value stored = storedRegistry(gameFolder());
    EXPECT_EQ(member(stored, "default", "createdAt"), "_");
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("default"));
    // The registry is no story file: no path list mentions it.
    EXPECT_FALSE(fileIn("", "amfpathreg.dat").exists());
}

TEST_F(StoryRegistryTest, RegisterCreatesAndUpdatesEntries) {
    // The three calls for "trip" hit one entry. The first sets the time, the second leaves it out
    // and the third passes an empty text; createdAt must still be 10:30:00 while the description
    // moves on to "third".
    EXPECT_TRUE(store->registerStory("trip", "first", std::string("2024-01-01 10:30:00")));
    EXPECT_TRUE(store->registerStory("trip", "second"));
    EXPECT_TRUE(store->registerStory("trip", "third", std::string()));
    EXPECT_TRUE(store->registerStory("plain", "no time"));

    const Value registry = store->loadStory_a();
    EXPECT_EQ(member(registry, "trip", "createdAt"), "2024-01-01 10:30:00");
    EXPECT_EQ(member(registry, "trip", "description"), "third");
    EXPECT_EQ(member(registry, "plain", "description"), "no time");
    // A new entry registered without a time has no createdAt member at all, not an empty one.
    EXPECT_EQ(member(registry, "plain", "createdAt"), "(no member)");
    EXPECT_EQ(member(registry, "default", "createdAt"), "_");
    // Two registered stories plus "default", which is there without being registered by the test.
    EXPECT_EQ(registry.asArray()->associative.size(), 3u);

    // Names that could leave the game folder are never registered.
    for (const char* bad : {"", ".", "..", "a/b", "..\\x"}) EXPECT_FALSE(store->registerStory(bad, "d")) << bad;
    // Still three entries, so the five refused names left nothing behind.
    EXPECT_EQ(store->loadStory_a().asArray()->associative.size(), 3u);
}

TEST_F(StoryRegistryTest, TheReturnedMapIsTheCallersCopy) {
    Value registry = store->loadStory_a();
    // Changes the returned value alone. If the store handed out its own array, "ghost" would turn
    // up in the next load.
    registry.asArray()->set("ghost", Value::dynamicObject());
    EXPECT_EQ(store->loadStory_a().asArray()->find("ghost"), nullptr);
}

TEST_F(StoryRegistryTest, ARegistryOfAnotherShapeStartsOver) {
    // A lone integer is valid AMF but no array, so it decodes and is then replaced by a registry
    // holding just "default", which is also written back.
    wk::FsPath(gameFolder()).resolve("storyreg.dat").writeBytes(wktest::encode(Value(12)));
    const Value registry = store->loadStory_a();
    EXPECT_EQ(registry.asArray()->associative.size(), 1u);
    EXPECT_EQ(member(storedRegistry(gameFolder()), "default", "createdAt"), "_");
}

TEST_F(StoryRegistryTest, DeleteRemovesFolderAndEntry) {
    std::vector<std::string> deleted;
    std::vector<std::string> failed;
    store->successDelete.connect([&](const std::string& t) { deleted.push_back(t); });
    store->failDelete.connect([&](const std::string& t) { failed.push_back(t); });

    store->setCurrentStoryPath(std::string("trip"));
    // Saving a file creates the "trip" folder; registerStory alone does not, as the "ghost" case
    // below shows.
    store->saveObject(Value(1), "score.dat");
    store->registerStory("trip", "d", std::string("2024-01-01 10:30:00"));

    EXPECT_TRUE(store->deleteStory("trip"));
    EXPECT_FALSE(fileIn("trip", "").exists());
    EXPECT_EQ(store->loadStory_a().asArray()->find("trip"), nullptr);
    EXPECT_EQ(deleted, std::vector<std::string>{"Success Deleted"});
    // Deleting the current story leaves the current story alone.
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("trip"));

    // A story that is not there is a failure, and the registry stays.
    store->registerStory("ghost", "never saved");
    // "ghost" has a registry entry but no folder. The entry must survive, so it may not be dropped
    // before the folder is known to be there.
    EXPECT_FALSE(store->deleteStory("ghost"));
    EXPECT_NE(store->loadStory_a().asArray()->find("ghost"), nullptr);
    EXPECT_EQ(failed, std::vector<std::string>{"Fail to delete"});

    // "default" comes back with its creation mark on the next read.
    store->setCurrentStoryPath(std::string("default"));
    store->saveObject(Value(1), "score.dat");
    EXPECT_TRUE(store->deleteStory("default"));
    EXPECT_FALSE(fileIn("default", "").exists());
    EXPECT_EQ(member(store->loadStory_a(), "default", "createdAt"), "_");
}

TEST_F(StoryRegistryTest, DeleteRefusesNamesThatAreNoStoryFolder) {
    std::vector<std::string> failed;
    store->failDelete.connect([&](const std::string& t) { failed.push_back(t); });
    store->saveObject(Value(1), "score.dat");
    // Loading writes storyreg.dat, which the last check needs to find on disk.
    store->loadStory_a();
    // Lies in the documents folder, outside the game folder, where a name that climbs with ".."
    // could reach it.
    const wk::FsPath outside = wk::FsPath(docs.path()).resolve("precious/file.dat");
    outside.writeBytes(wktest::bytesOf("keep"));

    // The explicit length 9 keeps the zero byte and the x after it. Without it the text would end
    // at "default", a story that exists and would be deleted.
    const std::string names[] = {"",  ".", "..", "../..", "../../precious", "default/..", "/",
                                 "a\\b", std::string("default\0x", 9), "storyreg.dat"};
    for (const std::string& name : names) EXPECT_FALSE(store->deleteStory(name)) << name;
    // Each of the ten names must raise failDelete once, even the empty one.
    EXPECT_EQ(failed.size(), std::size(names));
    EXPECT_TRUE(outside.exists());
    EXPECT_TRUE(fileIn("default", "score.dat").exists());
    EXPECT_TRUE(wk::FsPath(gameFolder()).resolve("storyreg.dat").exists());
}

}  // namespace
