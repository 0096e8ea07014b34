// The forum client against a real Parse Server: a story posted, listed and downloaded again.
#include "support/forum/ForumFixture.h"

#include "tests/forum/server/ForumServerEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using wk::amf::Value;
using namespace wktest;


// Turns a value into its AMF3 bytes, so that nested arrays and objects can be compared in one step
// with a vector comparison.
std::vector<std::uint8_t> encoded(const Value& v) {
    std::vector<std::uint8_t> out;
    wk::amf::Amf3Writer(out).write(v);
    return out;
}

// Each test gets a fresh rig, pointed at the running server with the keys from the environment
// file. The rig is held by pointer because its address is known only once SetUp has read that
// file.
struct RealForum : ::testing::Test {
    void SetUp() override {
        env = wktest::forumServerEnv();
        // Indexing the map yields an empty string for an absent key, so this covers both a missing
        // and an empty address. A fatal failure here also keeps the test body from running without
        // a rig.
        ASSERT_FALSE(env["base"].empty()) << "the forum server fixture did not start";
        // The stored address ends in "/1", and the rig takes it without those two characters.
        rig = std::make_unique<ForumRig>(env["base"].substr(0, env["base"].size() - 2));
        rig->game.setInfo("parseappid", env["appid"]);
        rig->game.setInfo("parserestapikey", env["restkey"]);
        rig->forum.setTimeouts(wk::HttpTimeouts{5000, 20000});
    }
    std::map<std::string, std::string> env;
    std::unique_ptr<ForumRig> rig;
};

// Follows one story through the whole round: save it locally, post it, find it in the list,
// download it under its listed name and compare the files. The requests finish through the queue,
// so each one is pumped to its end before its result is read.
TEST_F(RealForum, APostedStoryIsListedAndDownloadsEqualFileByFile) {
    auto& store = rig->support.store();
    store.setCurrentStoryPath(std::string("mine"));
    // The values mix strings, an integer, a fraction, an array and nested objects, so the
    // comparison covers more than flat data.
    const Value a = Value::dynamicObject({{"k", "v"}, {"list", Value::array({1, 2.5, "x"})}});
    const Value b = Value::array({Value::dynamicObject({{"name", "Jack"}})});
    // The order of these saves matters: the path lists checked after the download expect a.dat,
    // score.dat, b.dat, which is the order of saving and not the alphabetical one.
    store.saveObject(a, "a.dat");
    store.saveObject(Value(std::int32_t{1234}), "score.dat");
    store.saveObject(b, "b.dat");
    const auto p1 = pngOf(128, 16, 0x203040);
    const auto p2 = pngOf(64, 64, 0x806040, true);
    store.saveObject(wk::Bytes(p1), "p1.png");
    store.saveObject(wk::Bytes(p2), "face_f.png");

    const std::string description = "posted at " + std::to_string(std::rand());
    rig->forum.requestPostStory(description);
    ASSERT_TRUE(rig->pumpUntilEnded(60000));
    ASSERT_EQ(rig->screen.last(), "successPost:Success Posted");

    rig->forum.requestQueryStory();
    ASSERT_TRUE(wk::test::pumpUntil(rig->queue, [&] { return rig->screen.lists == 1; }, 30000));
    const PostedStory* posted = nullptr;
    // The server may hold stories from other runs, so the posted one is picked out by its
    // description. The pointer refers into the rig's own list.
    for (const auto& s : rig->screen.stories)
        if (s.description == description) posted = &s;
    ASSERT_TRUE(posted);
    // The date takes 10 characters, the space 1 and the time 8, which makes 19 and puts the space
    // at index 10.
    EXPECT_EQ(posted->createdAt.size(), 19u) << posted->createdAt;  // "yyyy-mm-dd hh:mm:ss"
    EXPECT_EQ(posted->createdAt[10], ' ');

    rig->screen.calls.clear();
    // Another story is made current before the download, so the check below can show that
    // downloading leaves the current story alone.
    store.setCurrentStoryPath(std::string("default"));
    // A copy, because pumping the queue may change the list that the pointer refers to.
    const PostedStory story = *posted;
    rig->forum.requestDownloadStory(story.url, story.name, story.description, story.createdAt);
    ASSERT_TRUE(rig->pumpUntilEnded(60000));
    ASSERT_EQ(rig->screen.last(), "successDownload:Success Downloaded");
    EXPECT_EQ(store.currentStoryPath(), std::optional<std::string>("default"));

    const Value reg = store.loadStory_a();
    const Value* entry = reg.asArray()->find(story.name);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry->member("description")->asString(), description);

    ScopedStoryPath in(store, story.name);
    EXPECT_EQ(store.loadAmfPath_a(), (std::vector<std::string>{"a.dat", "score.dat", "b.dat"}));
    EXPECT_EQ(store.loadPicturePath_a(), (std::vector<std::string>{"p1.png", "face_f.png"}));
    EXPECT_EQ(encoded(*store.loadObject("a.dat")), encoded(a));
    EXPECT_EQ(encoded(*store.loadObject("b.dat")), encoded(b));
    // The score was posted as 1234 and comes back as 0, while the other two objects must come back
    // unchanged.
    EXPECT_EQ(encoded(*store.loadObject("score.dat")), encoded(Value(std::int32_t{0})));
    // Pictures are compared by format, size and transparency after decoding, not byte by byte, so
    // a picture that was encoded again on the way still passes.
    for (const auto& [name, png] : {std::pair{"p1.png", p1}, std::pair{"face_f.png", p2}}) {
        wk::Bytes got;
        store.loadObject(name, got);
        ASSERT_EQ(wk::ImageCodec::sniff(got.vector()), wk::ImageFormat::Png) << name;
        const auto back = wk::ImageCodec::decode(got.vector());
        const auto want = wk::ImageCodec::decode(png);
        EXPECT_EQ(back->width(), want->width()) << name;
        EXPECT_EQ(back->height(), want->height()) << name;
        EXPECT_EQ(back->transparent(), want->transparent()) << name;
    }
}

// The wrong key replaces the right one that SetUp stored. A file is saved first so that the story
// has something to upload, and the failure has to reach the screen as the final message.
TEST_F(RealForum, AWrongRestKeyFailsTheUpload) {
    rig->game.setInfo("parserestapikey", "WrongKey0123456789012345678901234567890");
    rig->support.store().setCurrentStoryPath(std::string("mine"));
    rig->support.store().saveObject(Value(std::int32_t{1}), "a.dat");
    rig->forum.requestPostStory("never");
    ASSERT_TRUE(rig->pumpUntilEnded(30000));
    EXPECT_EQ(rig->screen.last(), "failPost:Failed to upload.\nTry again please.");
}

}  // namespace
