/*
 * Checks the desktop store against real files in a temporary folder: how a name becomes a path,
 * what is written and read back, and what happens when either fails. Failed reads raise an error,
 * while failed saves return false and put a message in the list that the tests inspect. Saves also
 * feed per-story lists of stored names, and many tests read those files directly instead of
 * trusting the store's own answer. The last part uses a store that counts its reads, to show when
 * those lists are taken from memory and when from disk.
 */
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/core/PlatformError.h"
#include "support/file/ScopedStoryPath.h"
#include "support/file/StoreFixture.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using wk::amf::Value;
using wktest::StoreTest;

// Both texts are compared character by character with what the store produces, so they have to
// change together with it.
const char* const kReadFailure = "\n This File Is Not OK.Try To Move It.\n";
const char* const kWriteFailure = "Oops!\nCann't write to file:\n";

// Catches only the platform error, so an exception of another type fails the test. The fixed text
// for a quiet load contains no part of a real message and cannot be mistaken for one.
std::string readFailure(const std::function<void()>& load) {
    try {
        load();
    } catch (const wk::PlatformError& e) {
        return e.message();
    }
    return "(no error)";
}

TEST_F(StoreTest, NamesResolveInTheCurrentStoryOrTheGameFolder) {
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("default"));
    EXPECT_EQ(store->gameFolder().native(), gameFolder());

    EXPECT_TRUE(store->saveObject(Value(3), "unlocklevel.dat"));
    EXPECT_TRUE(fileIn("default", "unlocklevel.dat").exists());

    // With no story set, the same name means a different file, directly in the game folder. The
    // values 3 and 5 tell the two apart in the loads below.
    store->setCurrentStoryPath(std::nullopt);
    EXPECT_TRUE(store->saveObject(Value(5), "unlocklevel.dat"));
    EXPECT_TRUE(wk::FsPath(gameFolder()).resolve("unlocklevel.dat").exists());
    std::int32_t n = 0;
    ASSERT_TRUE(store->loadObject("unlocklevel.dat")->asInt(n));
    EXPECT_EQ(n, 5);

    // An empty path counts as no story, so this load finds the 5 again.
    store->setCurrentStoryPath(std::string());
    ASSERT_TRUE(store->loadObject("unlocklevel.dat")->asInt(n));
    EXPECT_EQ(n, 5);

    store->setCurrentStoryPath(std::string("default"));
    ASSERT_TRUE(store->loadObject("unlocklevel.dat")->asInt(n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(StoreTest, ValuesAndBytesRoundTrip) {
    // An object can be read back only if its class name is registered; the unknown alias case
    // further down shows the read failing without it.
    wk::amf::AmfAliasRegistry::global().registerClassAlias("Point");
    const Value point = Value::object("Point", {{"x", 1.5}, {"y", -2.0}});
    const Value list = Value::array({Value("a"), Value(7), Value::null()}, {{"k", Value(true)}});
    ASSERT_TRUE(store->saveObject(point, "p_s.dat"));
    ASSERT_TRUE(store->saveObject(list, "list.dat"));
    ASSERT_TRUE(store->saveObject(Value::null(), "null.dat"));

    const std::optional<Value> p = store->loadObject("p_s.dat");
    ASSERT_TRUE(p && p->asObject("Point"));
    EXPECT_EQ(p->member("x")->toNumber(), 1.5);
    EXPECT_EQ(p->member("y")->toNumber(), -2.0);
    const std::optional<Value> l = store->loadObject("list.dat");
    ASSERT_TRUE(l && l->asArray());
    EXPECT_EQ(*l->asArray()->dense[0].asString(), "a");
    EXPECT_TRUE(l->asArray()->dense[2].isNull());
    EXPECT_NE(l->asArray()->find("k"), nullptr);
    const std::optional<Value> nul = store->loadObject("null.dat");
    // A stored null gives an optional that holds a null value, which callers can tell from a
    // missing file, where the optional is empty.
    ASSERT_TRUE(nul);
    EXPECT_TRUE(nul->isNull());

    // Raw bytes are written as they are, whatever the buffer's position; loading fills a buffer.
    wk::Bytes png(wktest::bytesOf("\x89PNG raw"));
    // Position 4 lies past the signature. A save that wrote only from there on would lose the
    // first four bytes.
    png.setPosition(4);
    ASSERT_TRUE(store->saveObject(png, "ob1_p.png"));
    EXPECT_EQ(fileIn("default", "ob1_p.png").readBytes(), png.vector());
    wk::Bytes loaded(wktest::bytesOf("previous content that is longer"));
    // With a buffer the content goes there and the return value stays empty, so an empty result
    // does not mean failure here. The longer old content must vanish entirely, with no tail left
    // over.
    EXPECT_FALSE(store->loadObject("ob1_p.png", &loaded).has_value());
    EXPECT_EQ(loaded.vector(), png.vector());
    EXPECT_EQ(loaded.position(), 0u);

    // An empty buffer is a file of zero bytes, not a missing one.
    ASSERT_TRUE(store->saveObject(wk::Bytes(), "empty.png"));
    wk::Bytes none(wktest::bytesOf("x"));
    store->loadObject("empty.png", none);
    EXPECT_EQ(none.size(), 0u);
}

TEST_F(StoreTest, SavesFillThePathRegistriesOfTheCurrentStory) {
    // The list files are saved through the same method but must not list themselves or each other;
    // the exact comparisons below would show it.
    for (const char* registry : {"amfpathreg.dat", "picturepathreg.dat", "storyreg.dat"})
        store->saveObject(Value::array(), registry);
    store->saveObject(Value(1), "score.dat");
    // A second save under one name must not add a second entry.
    store->saveObject(Value(2), "score.dat");
    store->saveObject(Value(0), "levelscript_0_b.dat");
    store->saveObject(wk::Bytes(wktest::bytesOf("\x01\x02")), "ob1_p.png");
    store->saveObject(wk::Bytes(), "Ada_f.png");

    // Names stand in the order of their first save. The .dat values go to one list and the .png
    // bytes to the other, and even an empty picture is listed.
    EXPECT_EQ(storedList("default", "amfpathreg.dat"), (std::vector<std::string>{"score.dat", "levelscript_0_b.dat"}));
    EXPECT_EQ(storedList("default", "picturepathreg.dat"), (std::vector<std::string>{"ob1_p.png", "Ada_f.png"}));
    EXPECT_EQ(store->loadAmfPath_a(), (std::vector<std::string>{"score.dat", "levelscript_0_b.dat"}));

    // Another story has lists of its own; a missing list is created empty on first look.
    store->setCurrentStoryPath(std::string("other"));
    EXPECT_TRUE(store->loadPicturePath_a().empty());
    EXPECT_TRUE(fileIn("other", "picturepathreg.dat").exists());
    EXPECT_TRUE(storedList("other", "picturepathreg.dat").empty());

    EXPECT_TRUE(messages.empty());

    // A list file of another shape is kept aside, named once, and started anew.
    fileIn("other", "amfpathreg.dat").writeBytes(wktest::encode(Value("not a list")));
    store->saveObject(Value(1), "score.dat");
    // Only the name saved after the reset is listed. The score.dat of the default story plays no
    // part in this one.
    EXPECT_EQ(storedList("other", "amfpathreg.dat"), (std::vector<std::string>{"score.dat"}));
    EXPECT_EQ(fileIn("other", "amfpathreg.dat.bad").readBytes(), wktest::encode(Value("not a list")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].html.find(fileIn("other", "amfpathreg.dat").native()), std::string::npos);
    EXPECT_NE(messages[0].html.find("It is kept as amfpathreg.dat.bad."), std::string::npos) << messages[0].html;
}

TEST_F(StoreTest, MissingFilesFallBackToTheEmbeddedDefaults) {
    embeds.files["Ada_s.dat"] = wktest::encode(Value("embedded setting"));
    embeds.files["Ada_f.png"] = wktest::bytesOf("embedded face");

    // Nothing was saved under this name, so the value can come only from the embedded list.
    const std::optional<Value> setting = store->loadObject("Ada_s.dat");
    ASSERT_TRUE(setting && setting->asString());
    EXPECT_EQ(*setting->asString(), "embedded setting");
    wk::Bytes face;
    EXPECT_FALSE(store->loadObject("Ada_f.png", &face).has_value());
    EXPECT_EQ(face.vector(), wktest::bytesOf("embedded face"));

    // Names match exactly; unknown names give none and leave the buffer alone.
    EXPECT_FALSE(store->loadObject("ada_s.dat").has_value());
    wk::Bytes untouched(wktest::bytesOf("keep"));
    // The buffer keeps its old content, so a caller that has to know whether a file was found
    // cannot rely on the buffer being emptied.
    store->loadObject("nothing.png", untouched);
    EXPECT_EQ(untouched.vector(), wktest::bytesOf("keep"));

    // A story's own file wins over the default.
    store->saveObject(Value("mine"), "Ada_s.dat");
    EXPECT_EQ(*store->loadObject("Ada_s.dat")->asString(), "mine");

    // Without an embedded list there is simply nothing.
    GameSupportDesktopFile bare(nullptr, nullptr, "wanderkite", wk::FsPath(docs.path()));
    EXPECT_FALSE(bare.loadObject("Ada_f.png").has_value());
    EXPECT_FALSE(bare.getEmbedFile("Ada_f.png").has_value());
}

TEST_F(StoreTest, UnreadableFilesRaiseTheReadErrorNamingThePath) {
    const std::vector<std::uint8_t> good = wktest::encode(Value("ok"));
    std::vector<std::uint8_t> trailing = good;
    // The value itself decodes completely and one byte is left over. That must count as damage,
    // not be ignored.
    trailing.push_back(0x01);
    std::vector<std::uint8_t> truncated = wktest::encode(Value("a longer string"));
    // Cutting three bytes leaves a string whose stated length runs past the end of the file.
    truncated.resize(truncated.size() - 3);
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty", {}},
        {"garbage", wktest::bytesOf("\xff\xfe\xfd")},
        {"truncated", truncated},
        {"trailing bytes", trailing},
        {"unknown alias", wktest::encode(Value::object("NoSuchAliasAnywhere", {{"a", Value(1)}}))},
    };
    for (const auto& [label, bytes] : cases) {
        const wk::FsPath file = fileIn("default", "bad.dat");
        file.writeBytes(bytes);
        const std::string message = readFailure([&] { store->loadObject("bad.dat"); });
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(message.rfind(file.native() + kReadFailure, 0), 0u) << label << ": " << message;
        // Something must follow the fixed text, namely the reason for the failure.
        EXPECT_GT(message.size(), file.native().size() + std::string(kReadFailure).size()) << label;
    }

    // A folder standing where a file should be, read as bytes or as an object.
    fileIn("default", "dir.png").resolve("inner").makeFolder();
    wk::Bytes buffer;
    const std::string message = readFailure([&] { store->loadObject("dir.png", buffer); });
    EXPECT_EQ(message.rfind(fileIn("default", "dir.png").native() + kReadFailure, 0), 0u) << message;
    EXPECT_NE(readFailure([&] { store->loadObject("dir.png"); }), "(no error)");

    // A broken embedded default is an error too, never a crash.
    embeds.files["broken_s.dat"] = wktest::bytesOf("\x0a\x7f");
    // The fallback goes through the same decoding as a stored file and so raises the same error.
    EXPECT_NE(readFailure([&] { store->loadObject("broken_s.dat"); }).find(kReadFailure), std::string::npos);
}

TEST_F(StoreTest, NamesThatAreNotPlainAreRefused) {
    // A good file stands under a plain name, so the later failures with a bad story path cannot be
    // put down to a missing or broken file.
    fileIn("default", "score.dat").writeBytes(wktest::encode(Value(1)));
    wk::FsPath(docs.path()).resolve("secret.dat").writeBytes(wktest::encode(Value(9)));
    // The last name has a zero byte in the middle. Its length is given explicitly, because a plain
    // literal would end at the zero and become the harmless name "a".
    const std::string names[] = {"", ".", "..", "../secret.dat", "a/b.dat", "/etc/passwd", "a\\b.dat",
                                 std::string("a\0b", 3)};
    for (const std::string& name : names) {
        const std::string message = readFailure([&] { store->loadObject(name); });
        EXPECT_NE(message.find(kReadFailure), std::string::npos) << name << ": " << message;
        wk::Bytes buffer;
        EXPECT_NE(readFailure([&] { store->loadObject(name, buffer); }), "(no error)") << name;

        // Cleared for each name, so that exactly two messages must follow, one for the value and
        // one for the bytes.
        messages.clear();
        EXPECT_FALSE(store->saveObject(Value(2), name)) << name;
        EXPECT_FALSE(store->saveObject(wk::Bytes(wktest::bytesOf("x")), name)) << name;
        ASSERT_EQ(messages.size(), 2u) << name;
        EXPECT_EQ(messages[0].html.rfind(kWriteFailure, 0), 0u) << messages[0].html;
        EXPECT_EQ(messages[0].ms, 3000);
    }
    // Nothing was registered, and nothing outside the story changed.
    EXPECT_FALSE(fileIn("default", "amfpathreg.dat").exists());
    EXPECT_FALSE(fileIn("default", "picturepathreg.dat").exists());
    std::int32_t n = 0;
    const std::vector<std::uint8_t> outside = wk::FsPath(docs.path()).resolve("secret.dat").readBytes();
    // Decodes the file directly, without the store, so the check does not depend on the code under
    // test.
    EXPECT_TRUE(wk::amf::Amf3Reader(outside.data(), outside.size()).read().asInt(n));
    EXPECT_EQ(n, 9);

    // The current story path is checked the same way.
    for (const char* story : {"..", "../..", "a/b", "."}) {
        // Setting such a path raises nothing; the refusal comes when a file is loaded or saved
        // under it.
        store->setCurrentStoryPath(std::string(story));
        EXPECT_NE(readFailure([&] { store->loadObject("score.dat"); }).find(kReadFailure), std::string::npos);
        EXPECT_FALSE(store->saveObject(Value(1), "score.dat")) << story;
    }
    // A path that was followed instead of refused could have left the file in one of these places.
    EXPECT_FALSE(wk::FsPath(docs.path()).resolve("qor_story/score.dat").exists());
    EXPECT_FALSE(wk::FsPath(docs.path()).resolve("score.dat").exists());
}

TEST_F(StoreTest, LinksCannotCarryFilesOutOfTheGameFolder) {
    const wk::FsPath outside = wk::FsPath(docs.path()).resolve("outside");
    outside.makeFolder();
    // The game folder must exist before a link can be created in it.
    wk::FsPath(gameFolder()).makeFolder();
    // Two kinds of link are set up: here a whole story folder that points outside, and below a
    // single file within a real story folder.
    std::filesystem::create_directory_symlink(outside.native(), gameFolder() + "/linked");
    outside.resolve("score.dat").writeBytes(wktest::encode(Value(7)));
    wk::FsPath(gameFolder()).resolve("default").makeFolder();
    std::filesystem::create_symlink(outside.resolve("score.dat").native(), gameFolder() + "/default/score.dat");

    // A link to a file out of the game folder is neither read nor written through.
    EXPECT_NE(readFailure([&] { store->loadObject("score.dat"); }), "(no error)");
    EXPECT_FALSE(store->saveObject(Value(1), "score.dat"));
    // The outside file still holds 7, so the refused save did not reach it through the link.
    EXPECT_EQ(outside.resolve("score.dat").readBytes(), wktest::encode(Value(7)));

    // A story folder that links out is set aside on first use, and the story starts anew inside.
    messages.clear();
    store->setCurrentStoryPath(std::string("linked"));
    EXPECT_TRUE(store->saveObject(Value(1), "score.dat"));
    // The link itself is renamed, not followed: no .bad file appears in the outside folder, and
    // its score.dat keeps its value.
    EXPECT_FALSE(outside.resolve("score.dat.bad").exists());
    EXPECT_EQ(outside.resolve("score.dat").readBytes(), wktest::encode(Value(7)));
    EXPECT_TRUE(std::filesystem::is_symlink(gameFolder() + "/linked.bad"));
    // The name now belongs to a real folder, which is where the new score.dat went.
    EXPECT_FALSE(std::filesystem::is_symlink(gameFolder() + "/linked"));
    EXPECT_TRUE(fileIn("linked", "score.dat").exists());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].html.find("It is kept as linked.bad."), std::string::npos) << messages[0].html;
}

TEST_F(StoreTest, FailedWritesKeepTheOldFileAndShowTheMessage) {
    ASSERT_TRUE(store->saveObject(Value(1), "score.dat"));
    // The raw bytes are kept for comparison, so that a partly written file would be noticed as
    // well as a changed value.
    const std::vector<std::uint8_t> before = fileIn("default", "score.dat").readBytes();

    // A value the encoder refuses (it contains itself): nothing is written.
    Value cyclic = Value::array();
    cyclic.asArray()->dense.push_back(cyclic);
    EXPECT_FALSE(store->saveObject(cyclic, "score.dat"));
    // Breaks the loop, so the array no longer holds a reference to itself and can be released.
    cyclic.asArray()->dense.clear();
    EXPECT_EQ(fileIn("default", "score.dat").readBytes(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].html.rfind(std::string(kWriteFailure) + fileIn("default", "score.dat").native() + "\n", 0),
              0u)
        << messages[0].html;
    EXPECT_EQ(messages[0].ms, 3000);

    // A folder where the file should be: the folder and what it holds stay.
    fileIn("default", "ob1_p.png").resolve("inner.dat").writeBytes(wktest::bytesOf("inner"));
    messages.clear();
    // A folder cannot be replaced by a file here, and the store must not clear it away to make
    // room.
    EXPECT_FALSE(store->saveObject(wk::Bytes(wktest::bytesOf("png")), "ob1_p.png"));
    EXPECT_EQ(fileIn("default", "ob1_p.png").resolve("inner.dat").readBytes(), wktest::bytesOf("inner"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].html.find(fileIn("default", "ob1_p.png").native()), std::string::npos);
    // The path stays registered, as with every failed write.
    EXPECT_EQ(storedList("default", "picturepathreg.dat"), (std::vector<std::string>{"ob1_p.png"}));

    // The superuser may write whatever the mode bits say, so for that user the save would succeed
    // and this part is skipped.
    if (::geteuid() != 0) {
        // Without write permission on the folder, no file can be created or renamed in it, while
        // score.dat keeps its own mode. The old content must survive such a failure.
        ASSERT_EQ(::chmod(fileIn("default", "").native().c_str(), 0555), 0);
        messages.clear();
        EXPECT_FALSE(store->saveObject(Value(2), "score.dat"));
        EXPECT_EQ(fileIn("default", "score.dat").readBytes(), before);
        EXPECT_FALSE(messages.empty());
    }
}

TEST_F(StoreTest, ACorruptPathListIsReportedAndTheFileStillWritten) {
    fileIn("default", "amfpathreg.dat").writeBytes(wktest::bytesOf("\xff"));
    fileIn("default", "amfpathreg.dat.bad").writeBytes(wktest::bytesOf("older"));
    // The name list is secondary to the save: a broken one costs a message but does not make the
    // call return false.
    EXPECT_TRUE(store->saveObject(Value(4), "score.dat"));
    std::int32_t n = 0;
    ASSERT_TRUE(store->loadObject("score.dat")->asInt(n));
    EXPECT_EQ(n, 4);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].html.find(fileIn("default", "amfpathreg.dat").native() + kReadFailure), std::string::npos);
    // The broken list is kept aside, beside an older one, and a new list is begun.
    EXPECT_NE(messages[0].html.find("It is kept as amfpathreg.dat.bad2."), std::string::npos) << messages[0].html;
    // The name ending in .bad was taken, so the number 2 is added and the older copy keeps its
    // content.
    EXPECT_EQ(fileIn("default", "amfpathreg.dat.bad2").readBytes(), wktest::bytesOf("\xff"));
    EXPECT_EQ(fileIn("default", "amfpathreg.dat.bad").readBytes(), wktest::bytesOf("older"));
    EXPECT_EQ(storedList("default", "amfpathreg.dat"), (std::vector<std::string>{"score.dat"}));
}

TEST_F(StoreTest, ScopedStoryPathRestoresOnEveryExit) {
    {
        // The guard sets its path at once and puts the previous one back when its block ends.
        ScopedStoryPath guard(*store, std::nullopt);
        EXPECT_FALSE(store->currentStoryPath().has_value());
    }
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("default"));

    store->setCurrentStoryPath(std::string("mine"));
    // The exception leaves the block early, so the path can come back only through the guard's
    // destructor during unwinding.
    EXPECT_THROW(
        {
            ScopedStoryPath guard(*store, std::nullopt);
            throw wk::PlatformError("stop");
        },
        wk::PlatformError);
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("mine"));

    // A broken story registry is set aside in the game folder, and the story path is back.
    wk::FsPath(gameFolder()).resolve("storyreg.dat").writeBytes(wktest::bytesOf("\x09\x03"));
    // Loading the registry means working in the game folder for a moment, and here it also meets a
    // broken file. The new registry must already list "default", and the path must be "mine" again
    // afterwards.
    EXPECT_TRUE(store->loadStory_a().asArray()->find("default"));
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("mine"));
    EXPECT_TRUE(wk::FsPath(gameFolder()).resolve("storyreg.dat.bad").exists());
    EXPECT_TRUE(store->registerStory("x", "d"));
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("mine"));
}

}  // namespace

namespace {

using wk::amf::Value;

// A desktop store that counts how often each file is read.
class CountingStore : public GameSupportDesktopFile {
public:
    using GameSupportDesktopFile::GameSupportDesktopFile;
    using GameSupportDesktopFile::loadObject;
    // The store reads its own lists through this virtual method, so those reads are counted too.
    // The key is the bare file name, so reads of a list with the same name in different stories
    // add up.
    std::optional<Value> loadObject(const std::string& path, wk::Bytes* buffer) override {
        ++reads[path];
        return GameSupportDesktopFile::loadObject(path, buffer);
    }
    std::map<std::string, int> reads;
};

class RegistryCacheTest : public wktest::StoreTest {
protected:
    // Opens a second store on the same folder as the inherited one and sends its messages to the
    // same list, so the fixture's helpers work for both.
    RegistryCacheTest() {
        counting = std::make_unique<CountingStore>(nullptr, &embeds, "wanderkite", wk::FsPath(docs.path()));
        counting->setMessageSink([this](const std::string& html, int ms) { messages.push_back({html, ms}); });
    }
    // Being a member of the derived class, this store goes before the embedded files and the
    // message list it refers to.
    std::unique_ptr<CountingStore> counting;
};

TEST_F(RegistryCacheTest, EachListIsReadOncePerStoryAndWrittenOnlyForANewName) {
    for (int i = 0; i < 50; ++i) {
        counting->saveObject(Value(i), "ob" + std::to_string(i) + "_s.dat");
        counting->saveObject(wk::Bytes(wktest::bytesOf("png")), "ob" + std::to_string(i) + "_p.png");
    }
    // Fifty saves of each kind cost one read per list; after the first, the names are known from
    // memory.
    EXPECT_EQ(counting->reads["amfpathreg.dat"], 1);
    EXPECT_EQ(counting->reads["picturepathreg.dat"], 1);
    EXPECT_EQ(storedList("default", "amfpathreg.dat").size(), 50u);
    EXPECT_EQ(counting->loadPicturePath_a().size(), 50u);

    // Saving a listed name again leaves the list file as it is.
    const auto before = fileIn("default", "amfpathreg.dat").stamp();
    // The values differ from the first round, so these files are rewritten while the set of names
    // stays the same.
    for (int i = 0; i < 50; ++i) counting->saveObject(Value(i + 1), "ob" + std::to_string(i) + "_s.dat");
    EXPECT_EQ(fileIn("default", "amfpathreg.dat").stamp(), before);
    EXPECT_EQ(counting->reads["amfpathreg.dat"], 1);

    // Another story reads its own list once; coming back reads the first again.
    counting->setCurrentStoryPath(std::string("other"));
    counting->saveObject(Value(1), "a_s.dat");
    counting->saveObject(Value(1), "b_s.dat");
    EXPECT_EQ(storedList("other", "amfpathreg.dat"), (std::vector<std::string>{"a_s.dat", "b_s.dat"}));
    // One read for each of the two stories, and the second save in "other" needed none.
    EXPECT_EQ(counting->reads["amfpathreg.dat"], 2);
    counting->setCurrentStoryPath(std::string("default"));
    counting->saveObject(Value(1), "ob50_s.dat");
    // The lists of one story only are remembered, so changing stories and coming back costs a
    // third read.
    EXPECT_EQ(counting->reads["amfpathreg.dat"], 3);
    // The 50 names from before and the new one: the list was read again before it was written, not
    // begun anew.
    EXPECT_EQ(storedList("default", "amfpathreg.dat").size(), 51u);

    // A list changed behind the store's back is read again, and its names are kept.
    fileIn("default", "amfpathreg.dat").writeBytes(wktest::encode(Value::array({Value("x.dat"), Value("y.dat")})));
    counting->saveObject(Value(1), "z.dat");
    // The store notices that the file is not the one it remembers. Had it written from memory,
    // x.dat and y.dat would be lost.
    EXPECT_EQ(counting->reads["amfpathreg.dat"], 4);
    EXPECT_EQ(storedList("default", "amfpathreg.dat"), (std::vector<std::string>{"x.dat", "y.dat", "z.dat"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(RegistryCacheTest, LeftoverTemporaryFilesGoWhenAStoryIsOpened) {
    fileIn("default", ".wk-write-AbC123").writeBytes(wktest::bytesOf("half a write"));
    fileIn("other", ".wk-write-XyZ789").writeBytes(wktest::bytesOf("half a write"));
    // The mark stands in the middle of this name, not at its start, so the cleanup must leave the
    // file alone.
    fileIn("other", "keep.wk-write-1").writeBytes(wktest::bytesOf("not ours"));
    wk::FsPath(gameFolder()).resolve(".wk-write-Q1w2E3").writeBytes(wktest::bytesOf("half a registry"));

    // No score.dat exists, but the attempt to load it is enough to open the story and set off the
    // cleanup.
    counting->loadObject("score.dat");
    EXPECT_FALSE(fileIn("default", ".wk-write-AbC123").exists());
    EXPECT_TRUE(fileIn("other", ".wk-write-XyZ789").exists());  // not opened yet
    // The story registry lies in the game folder, so reading it opens that folder and clears its
    // leftover too.
    counting->loadStory_a();
    EXPECT_FALSE(wk::FsPath(gameFolder()).resolve(".wk-write-Q1w2E3").exists());
    counting->setCurrentStoryPath(std::string("other"));
    counting->loadObject("score.dat");
    EXPECT_FALSE(fileIn("other", ".wk-write-XyZ789").exists());
    EXPECT_TRUE(fileIn("other", "keep.wk-write-1").exists());
}

}  // namespace
