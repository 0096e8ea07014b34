/*
 * Exports stories to zip archives and imports them again, through the browser as a user would and
 * through direct calls on archive bytes. Small builders make valid archives from parts, and others
 * alter finished bytes or use libzip for kinds of entry the plain builder does not make. After a
 * request the tests look at the notices, the story registry, the folders on disk and the current
 * story path. A failed import must leave no folder and no registration, and neither success nor
 * failure may change the current story.
 */
#include "platform/core/PlatformError.h"
#include "platform/zip/ZipArchive.h"
#include "support/file/ArchiveFixture.h"
#include "support/file/ScopedStoryPath.h"

#include <zip.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using wk::amf::Value;
using wktest::ArchiveTest;
using wktest::bytesOf;
using wktest::encode;

// The same notice is expected for a malformed archive, a refused story name, an oversized file and
// a failed write.
const std::string kDamaged = "failImport:Fail to Import,\nPlease try another file.";

// Keeps the order of the archive, so tests can check the order of the entries as well as their
// names.
std::vector<std::string> zipNames(const std::vector<std::uint8_t>& archive) {
    const wk::ZipReader reader(archive);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < reader.entryCount(); ++i) names.push_back(reader.info(i).name);
    return names;
}

std::vector<std::string> filesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order; sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ArchiveTest, AStoryRoundTripsThroughAnArchiveThatUnzipReads) {
    makeTale();
    // A current story other than the exported one shows that neither export nor import leaves the
    // store switched to another story.
    store->setCurrentStoryPath("default");
    store->requestExportStory("tale");
    ASSERT_TRUE(browser().bOpen());
    EXPECT_EQ(browser().textInput.text(), "tale");
    EXPECT_EQ(browser().extensionLabel.text(), ".zip");
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("default"));
    browser().pressOk();
    ASSERT_EQ(notices.all, std::vector<std::string>{"successExport:Success Exported"});
    ASSERT_TRUE(wk::FsPath(archivePath("tale")).exists());

    int status = -1;
    // unzip acts as an independent reader. Its error stream is joined to the output because only
    // standard output is captured, and that text explains a failure.
    const std::string tested = wktest::run("unzip -t '" + archivePath("tale") + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << tested;
    const std::string listed = wktest::run("unzip -Z1 '" + archivePath("tale") + "'");
    // The two lists, then the AMF files and the pictures in their list order.
    EXPECT_EQ(listed,
              "amfpathreg.dat\npicturepathreg.dat\nlevelscript_0_b.dat\nob0_s.dat\nhumanplayer_customanim.dat\n"
              "ob0_p.png\n");

    // Import the archive again: its row fills the name, and the new story holds the same bytes.
    store->requestImportStory();
    ASSERT_TRUE(browser().bOpen());
    // Stays at -1 if the exported archive is not listed, which the check below turns into a clear
    // failure before the click.
    int row = -1;
    for (int i = 0; i < browser().fileList.length(); ++i) {
        if (browser().fileList.itemAt(i)->label == "tale.zip") row = i;
    }
    ASSERT_GE(row, 0);
    browser().clickRow(row);
    EXPECT_EQ(browser().textInput.text(), "tale");
    browser().pressOk();
    EXPECT_EQ(notices.all.back(), "successImport:Success Imported");
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("default"));
    const std::vector<std::string> names = registered();
    // "tale" is already registered, so the import goes to the next name, "tale_1".
    ASSERT_NE(std::find(names.begin(), names.end(), "tale_1"), names.end());
    const std::string original = gameFolder() + "/tale";
    const std::string copy = gameFolder() + "/tale_1";
    // The names are compared first, so a file missing from the copy or added to it fails here,
    // before the contents are compared one by one.
    ASSERT_EQ(filesOf(copy), filesOf(original));
    for (const std::string& f : filesOf(original))
        EXPECT_EQ(wk::FsPath(copy + "/" + f).readBytes(), wk::FsPath(original + "/" + f).readBytes()) << f;

    const Value entry = *store->loadStory_a().asArray()->find("tale_1");
    // The description is not carried over. The creation time must have an hour from 00 to 12, so
    // 09:05:00 matches and 13:05:00 does not.
    EXPECT_EQ(*entry.member("description")->asString(), "");
    EXPECT_TRUE(std::regex_match(entry.member("createdAt")->asString()->str(),
                                 std::regex(R"(\d{4}-\d\d-\d\d (0\d|1[0-2]):\d\d:\d\d)")));
}

TEST_F(ArchiveTest, AnEmptyStoryExportsNullListsAndImportsUnderTheFirstFreeName) {
    // The story is registered but nothing has been saved in it, so it has no folder. Its archive
    // still needs both lists, which then hold null.
    ASSERT_TRUE(store->registerStory("blank", ""));
    const std::vector<std::uint8_t> archive = store->buildStoryArchive("blank");
    EXPECT_EQ(zipNames(archive), (std::vector<std::string>{"amfpathreg.dat", "picturepathreg.dat"}));
    EXPECT_FALSE(wk::FsPath(gameFolder() + "/blank").exists());  // exporting creates nothing

    // "blank" and "blank_1" are registered; a stray folder "blank_2" is taken too.
    ASSERT_TRUE(store->registerStory("blank_1", ""));
    // Being registered or having a folder each make a name taken. "blank" and "blank_1" fail by
    // the first, "blank_2" by the second, so the import lands in "blank_3".
    wk::FsPath(gameFolder() + "/blank_2").makeFolder();
    ASSERT_TRUE(store->importStoryArchive(archive, "blank"));
    store->setCurrentStoryPath("blank_3");
    // The optional tells whether there was an object to load, the value inside whether it is null.
    // Here the list exists and is null.
    const std::optional<Value> amfList = store->loadObject("amfpathreg.dat");
    ASSERT_TRUE(amfList);
    EXPECT_TRUE(amfList->isNull());
    EXPECT_TRUE(store->loadObject("picturepathreg.dat")->isNull());
    const std::vector<std::string> names = registered();
    EXPECT_NE(std::find(names.begin(), names.end(), "blank_3"), names.end());
    // Skipping the stray folder must not register it.
    EXPECT_EQ(std::find(names.begin(), names.end(), "blank_2"), names.end());
}

// Archives made in the test from parts, each a way to be damaged.
struct Part {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Writes the parts in the given order and checks nothing about them, so an archive can have a
// missing list or a name that import must refuse.
std::vector<std::uint8_t> zipOf(const std::vector<Part>& parts) {
    wk::ZipWriter w;
    for (const Part& p : parts) w.add(p.name, p.bytes);
    return w.finish();
}

std::vector<std::uint8_t> listOf(std::vector<Value> names) { return encode(Value::array(std::move(names))); }

Part amfList(std::vector<Value> names) { return {"amfpathreg.dat", listOf(std::move(names))}; }
// A null list is valid and means no pictures, so the damaged cases can use it without adding a
// second reason to fail.
Part noPictures() { return {"picturepathreg.dat", encode(Value::null())}; }

// Replaces every occurrence of a byte string (names in the local and central headers).
std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, const std::string& from, const std::string& to) {
    // `to` must be as long as `from`: the bytes are overwritten in place and no offset or length
    // in the archive is adjusted. "b.dat" and "a.dat" both have five. Adding on the left side of
    // the test also avoids an unsigned underflow when the archive is shorter than `from`.
    for (std::size_t i = 0; i + from.size() <= bytes.size(); ++i) {
        if (std::equal(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i)))
            std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return bytes;
}

// Zip fields are little-endian: 0x10000001 is stored as 01 00 00 10.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Sets a field of the entry's local and central header: the size once inflated or the checksum.
std::vector<std::uint8_t> withHeaderField(std::vector<std::uint8_t> b, const std::string& entry, bool size,
                                          std::uint32_t value) {
    // A central header has 46 fixed bytes, the longer of the two kinds, so this bound keeps all
    // the fixed fields read below inside the buffer.
    for (std::size_t i = 0; i + 46 < b.size(); ++i) {
        // The top byte is widened to unsigned before its shift, since shifting a large byte by 24
        // would not fit a signed int.
        const std::uint32_t sig = b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<std::uint32_t>(b[i + 3]) << 24;
        const bool local = sig == 0x04034b50;
        const bool central = sig == 0x02014b50;
        if (!local && !central) continue;
        // The name follows the fixed part, which is 30 bytes in a local header and 46 in a central
        // one. Its length is a two-byte field at 26 or 28.
        const std::size_t nameAt = i + (local ? 30 : 46);
        const std::size_t nameLength = b[i + (local ? 26 : 28)] | b[i + (local ? 27 : 29)] << 8;
        if (nameLength != entry.size() || !std::equal(entry.begin(), entry.end(), b.begin() + nameAt)) continue;
        // The inflated size is at 22 in a local header and 24 in a central one, the checksum at 14
        // and 16. Both headers get the same value, so they still agree with each other and only
        // the data contradicts them.
        put32(b, i + (local ? (size ? 22 : 14) : (size ? 24 : 16)), value);
    }
    return b;
}

std::vector<std::uint8_t> withLibzip(const std::function<void(zip_t*)>& build) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    // Closing the archive gives up its reference to the source. This extra one keeps the buffer
    // alive so that the finished bytes can be read, and the free at the end releases it.
    zip_source_keep(src);
    build(z);
    // libzip writes the archive on close, so the source holds nothing to read before this.
    zip_close(z);
    zip_source_open(src);
    // The position at the end gives the size; the source is then rewound for the read.
    zip_source_seek(src, 0, SEEK_END);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(zip_source_tell(src)));
    zip_source_seek(src, 0, SEEK_SET);
    zip_source_read(src, out.data(), out.size());
    zip_source_close(src);
    zip_source_free(src);
    return out;
}

void addBuffer(zip_t* z, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // libzip reads the data only when the archive is closed, after this function has returned, so
    // it needs its own copy. The last argument of zip_source_buffer makes libzip free that copy,
    // hence malloc. At least one byte is asked for, because malloc(0) may return null.
    void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_file_add(z, name.c_str(), zip_source_buffer(z, copy, bytes.size(), 1), 0);
}

TEST_F(ArchiveTest, HostileArchivesFailAsDamagedAndLeaveNoStory) {
    const std::vector<std::uint8_t> setting = encode(Value(7));
    // The undamaged base: one listed file and no pictures. Several cases below change a single
    // property of it.
    const std::vector<std::uint8_t> good = zipOf({amfList({"a.dat"}), noPictures(), {"a.dat", setting}});
    // Two lists and 10000 empty files make 10002 entries. The extra ones are not listed, so it is
    // their number that is tested.
    std::vector<Part> many = {amfList({}), noPictures()};
    for (int i = 0; i < 10000; ++i) many.push_back({"f" + std::to_string(i), {}});

    // Where a forbidden name has a slash or backslash, the entry is in the archive too, so a
    // missing entry cannot be what makes the case fail. The size 0x10000001 is 268435457, one byte
    // over 256 MiB. The other size case declares one byte more than the data inflates to.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"not a zip", bytesOf("hello, this is no archive")},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"no picture list", zipOf({amfList({"a.dat"}), {"a.dat", setting}})},
        {"listed entry missing", zipOf({amfList({"a.dat", "b.dat"}), noPictures(), {"a.dat", setting}})},
        {"parent name", zipOf({amfList({"../x"}), noPictures(), {"../x", setting}})},
        {"absolute name", zipOf({amfList({"/x"}), noPictures(), {"/x", setting}})},
        {"backslash name", zipOf({amfList({"a\\b"}), noPictures(), {"a\\b", setting}})},
        {"empty name", zipOf({amfList({""}), noPictures()})},
        {"dot name", zipOf({amfList({"."}), noPictures()})},
        {"dot-dot name", zipOf({amfList({".."}), noPictures()})},
        {"list names a registry", zipOf({amfList({"storyreg.dat"}), noPictures(), {"storyreg.dat", setting}})},
        {"list is no array", zipOf({{"amfpathreg.dat", encode(Value(3))}, noPictures()})},
        {"list holds a number", zipOf({amfList({Value(3)}), noPictures()})},
        {"list is no AMF", zipOf({{"amfpathreg.dat", bytesOf("\x0a\x0b")}, noPictures()})},
        {"entry is no AMF", zipOf({amfList({"a.dat"}), noPictures(), {"a.dat", bytesOf("\x0a\xff\xff")}})},
        {"duplicate names", patched(zipOf({amfList({"a.dat"}), noPictures(), {"a.dat", setting}, {"b.dat", setting}}),
                                    "b.dat", "a.dat")},
        {"too many entries", zipOf(many)},
        {"declared over 256 MiB", withHeaderField(good, "a.dat", true, 0x10000001)},
        {"inflates to fewer bytes", withHeaderField(good, "a.dat", true, static_cast<std::uint32_t>(setting.size() + 1))},
        {"bad checksum", withHeaderField(good, "a.dat", false, 0x12345678)},
        {"folder entry", withLibzip([&](zip_t* z) {
             addBuffer(z, "amfpathreg.dat", listOf({"d"}));
             addBuffer(z, "picturepathreg.dat", encode(Value::null()));
             // The list asks for "d", but the archive has it only as a folder.
             zip_dir_add(z, "d", 0);
         })},
        {"symbolic link", withLibzip([&](zip_t* z) {
             addBuffer(z, "amfpathreg.dat", listOf({"a.dat"}));
             addBuffer(z, "picturepathreg.dat", encode(Value::null()));
             addBuffer(z, "a.dat", bytesOf("/etc/passwd"));
             // The entry at index 2 is the third one added. For Unix entries the upper 16 bits of
             // the attributes hold the file mode, here that of a symbolic link, whose target is
             // stored as the entry's data.
             zip_file_set_external_attributes(z, 2, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
         })},
        {"encrypted", withLibzip([&](zip_t* z) {
             addBuffer(z, "amfpathreg.dat", listOf({"a.dat"}));
             addBuffer(z, "picturepathreg.dat", encode(Value::null()));
             addBuffer(z, "a.dat", setting);
             // Only the data file is encrypted; both lists stay readable, so the import can get as
             // far as the listed entry.
             zip_file_set_encryption(z, 2, ZIP_EM_AES_256, "secret");
         })},
    };
    // Shows that the base archive is accepted, so the failures below come from the damage and not
    // from the builders.
    ASSERT_TRUE(store->importStoryArchive(good, "fine"));  // the good one imports
    for (const auto& [what, archive] : cases) {
        SCOPED_TRACE(what);
        notices.all.clear();
        // Set anew for each case, so that a story path left behind by one failure cannot hide
        // another.
        store->setCurrentStoryPath("before");
        EXPECT_FALSE(store->importStoryArchive(archive, "bad"));
        EXPECT_EQ(notices.all, std::vector<std::string>{kDamaged});
        EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("before"));
        EXPECT_FALSE(wk::FsPath(gameFolder() + "/bad").exists());
        const std::vector<std::string> names = registered();
        EXPECT_EQ(std::find(names.begin(), names.end(), "bad"), names.end());
    }
    // Here the archive is good and the story name is at fault: empty, the parent folder, or a path
    // with a slash.
    for (const std::string stem : {"", "..", "a/b"}) {
        notices.all.clear();
        EXPECT_FALSE(store->importStoryArchive(good, stem));
        EXPECT_EQ(notices.all, std::vector<std::string>{kDamaged});
    }
}

TEST_F(ArchiveTest, AFailedWriteRemovesTheNewFolder) {
    // A plain name too long for the file system: the first write succeeds, the second fails.
    const std::string tooLong(300, 'n');
    // a.dat is listed first, so the new folder already holds a file when the 300-character name
    // fails. Common file systems allow 255 bytes in a name.
    const std::vector<std::uint8_t> archive =
        zipOf({amfList({"a.dat", tooLong}), noPictures(), {"a.dat", encode(Value(1))}, {tooLong, encode(Value(2))}});
    EXPECT_FALSE(store->importStoryArchive(archive, "long"));
    EXPECT_EQ(notices.all.back(), kDamaged);
    EXPECT_FALSE(wk::FsPath(gameFolder() + "/long").exists());
    const std::vector<std::string> names = registered();
    EXPECT_EQ(std::find(names.begin(), names.end(), "long"), names.end());
}

TEST_F(ArchiveTest, BrowserAnswersEndEveryRequestWithOneNotice) {
    makeTale();
    wk::FsPath(docs.path() + "/x.zip").makeFolder();  // exists, but cannot be read

    struct Case {
        const char* what;
        bool exporting;
        std::string typed;  // empty with cancel: press Cancel
        bool cancel;
        std::string notice;
    };
    // The three import failures have different texts: no such file, a file that cannot be read,
    // and, further below, a file that is refused as damaged. The folder x.zip serves two cases, as
    // something import cannot read and as something export cannot replace.
    const std::vector<Case> cases = {
        {"import cancelled", false, "", true, "cancelImport"},
        {"import of a missing file", false, "nothing", false, "failImport:Fail to import,\nPlease try to select a file."},
        {"import of an unreadable file", false, "x", false, "failImport:Fail to import,\nPlease try again."},
        {"export cancelled", true, "", true, "cancelExport"},
        {"export under an empty name", true, "", false, "failExport:Fail to export,\nPlease try other path."},
        {"export under a path", true, "../up", false, "failExport:Fail to export,\nPlease try other path."},
        {"export over a folder", true, "x", false, "failExport:Fail to export,\nPlease try other path."},
        {"export", true, "copy", false, "successExport:Success Exported"},
        {"export replacing a file", true, "copy", false, "successExport:Success Exported"},
    };
    // copy.zip starts with plain text, so both exports under that name have a file to replace.
    wk::FsPath(archivePath("copy")).writeBytes(bytesOf("old"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notices.all.clear();
        if (c.exporting) {
            store->requestExportStory("tale");
        } else {
            store->requestImportStory();
        }
        ASSERT_TRUE(browser().bOpen());
        browser().textInput.setText(c.typed);
        if (c.cancel) {
            browser().pressCancel();
        } else {
            browser().pressOk();
        }
        EXPECT_FALSE(browser().bOpen());
        EXPECT_EQ(notices.all, std::vector<std::string>{c.notice});
        // Checked after every answer, since a request that ends in a cancel or a failure must
        // leave the current story alone too.
        EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("default"));
    }
    // An export under an empty name would have created a file called just ".zip".
    EXPECT_FALSE(wk::FsPath(docs.path() + "/.zip").exists());

    // A file over 256 MiB (sparse, so nothing is written) is refused before it is read.
    const std::string huge = archivePath("huge");
    ASSERT_EQ(::truncate(wk::FsPath(huge).native().c_str(), 0), -1);  // not there yet
    wk::FsPath(huge).writeBytes({});
    // Extends the empty file to 268435457 bytes, one over the limit, without writing any data.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>((std::uint64_t{256} << 20) + 1)), 0);
    notices.all.clear();
    store->requestImportStory();
    browser().textInput.setText("huge");
    browser().pressOk();
    EXPECT_EQ(notices.all, std::vector<std::string>{kDamaged});
    EXPECT_FALSE(wk::FsPath(gameFolder() + "/huge").exists());
    // The first entry shows that the old text of copy.zip was replaced by a real archive.
    EXPECT_EQ(wktest::run("unzip -Z1 '" + archivePath("copy") + "' | head -1"), "amfpathreg.dat\n");
}

TEST_F(ArchiveTest, EachListedNameIsWrittenOnce) {
    store->setCurrentStoryPath("twice");
    ASSERT_TRUE(store->saveObject(Value(1), "a.dat"));
    ASSERT_TRUE(store->saveObject(wk::Bytes(bytesOf("p")), "p.png"));
    // Lists written by hand, each name twice.
    ASSERT_TRUE(store->saveObject(Value::array({"a.dat", "a.dat"}), "amfpathreg.dat"));
    ASSERT_TRUE(store->saveObject(Value::array({"p.png", "p.png"}), "picturepathreg.dat"));
    // Two lists with two names each still give four entries, not six. Writing a file for each
    // mention would make duplicate entries, which import refuses as damaged.
    const std::vector<std::uint8_t> archive = store->buildStoryArchive("twice");
    EXPECT_EQ(zipNames(archive), (std::vector<std::string>{"amfpathreg.dat", "picturepathreg.dat", "a.dat", "p.png"}));
    EXPECT_TRUE(store->importStoryArchive(archive, "twice"));
}

TEST_F(ArchiveTest, AnUnreadableStoredFileStopsTheExport) {
    makeTale();
    // A listed file that exists but is no AMF.
    wk::FsPath(gameFolder() + "/tale/ob0_s.dat").writeBytes(bytesOf("\x0a\xff"));
    // The stored file is found unreadable before the browser opens, so the user is not asked for a
    // name for an export that cannot succeed.
    store->requestExportStory("tale");
    ASSERT_EQ(notices.all.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the notice must name the file.
    EXPECT_EQ(notices.all[0].rfind("failExport:Fail to export,\n", 0), 0u);
    EXPECT_NE(notices.all[0].find("ob0_s.dat"), std::string::npos);
    EXPECT_FALSE(browser().bOpen());
    EXPECT_EQ(store->currentStoryPath(), std::optional<std::string>("default"));
}

}  // namespace
