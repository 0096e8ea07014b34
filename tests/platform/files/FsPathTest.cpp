/*
 * Exercises paths against real folders on disk: joining and splitting names, writing and reading
 * back, listing, removing, and deciding whether a path stays inside a root. Tests that touch the
 * disk build what they need in a TemporaryFolder of their own, so they share no files and can run
 * in any order. The last test works through environment variables instead and reloads the settings
 * after each change.
 */
#include "platform/core/PlatformError.h"
#include "platform/files/DocumentsFolder.h"
#include "platform/files/EnvironmentGuard.h"
#include "platform/files/FsPath.h"
#include "platform/files/PathSafety.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/settings/PlatformSettings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using wk::FsPath;
using wktest::TemporaryFolder;

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Reads through a plain stream, so file contents are checked without relying on FsPath's own
// reading. A file that can't be opened comes back as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FsPath, ResolveJoinsWithSlashesAndSkipsEmptyParts) {
    const FsPath base("/docs");
    EXPECT_EQ(base.resolve("a/b.dat").native(), "/docs/a/b.dat");
    EXPECT_EQ(base.resolve("a//b/").native(), "/docs/a/b");
    EXPECT_EQ(base.resolve("").native(), "/docs");
    EXPECT_EQ(FsPath("/docs/").resolve("x").native(), "/docs/x");
    EXPECT_EQ(FsPath("/").resolve("x").native(), "/x");
}

TEST(FsPath, NameExtensionAndParent) {
    // A trailing slash is dropped before the path is split, so "/d/story/" is named "story". The
    // extension is what follows the last dot: "archive.tar.gz" gives "gz" and "ZIP" gives nothing.
    // Unlike std::filesystem, a leading dot counts too, so ".hidden" has the extension "hidden".
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        const char* parent;
    };
    const Case cases[] = {
        {"/d/story/a.zip", "a.zip", "zip", "/d/story"},
        {"/d/story/archive.tar.gz", "archive.tar.gz", "gz", "/d/story"},
        {"/d/story/ZIP", "ZIP", "", "/d/story"},
        {"/d/story/", "story", "", "/d"},
        {"/d/.hidden", ".hidden", "hidden", "/d"},
    };
    for (const Case& c : cases) {
        const FsPath p(c.path);
        EXPECT_EQ(p.name(), c.name) << c.path;
        EXPECT_EQ(p.extension(), c.extension) << c.path;
        EXPECT_EQ(p.parent().native(), c.parent) << c.path;
    }
}

TEST(FsPath, WriteMakesFoldersAndReadGivesTheBytesBack) {
    TemporaryFolder tmp;
    const FsPath file = FsPath(tmp.path()).resolve("qor_story/wanderkite/default/score.dat");
    EXPECT_FALSE(file.exists());
    file.writeBytes(bytesOf("first"));
    EXPECT_TRUE(file.exists());
    EXPECT_FALSE(file.isFolder());
    EXPECT_TRUE(file.parent().isFolder());
    EXPECT_EQ(file.readBytes(), bytesOf("first"));

    // Going from five bytes to one shows that a rewrite replaces the old contents; a write over
    // the start of the file would leave "2irst".
    file.writeBytes(bytesOf("2"));
    EXPECT_EQ(file.readBytes(), bytesOf("2"));
    file.writeBytes({});
    EXPECT_TRUE(file.readBytes().empty());

    // Only the file itself is left: no temporary files.
    EXPECT_EQ(file.parent().list().size(), 1u);
}

TEST(FsPath, ReadRefusesMissingFoldersAndOversizedFiles) {
    TemporaryFolder tmp;
    const FsPath root(tmp.path());
    try {
        root.resolve("missing.dat").readBytes();
        FAIL() << "no error";
    } catch (const wk::PlatformError& e) {
        EXPECT_EQ(e.errorID(), ENOENT);
        EXPECT_NE(e.message().find("No such file"), std::string::npos) << e.message();
    }
    EXPECT_THROW(root.readBytes(), wk::PlatformError);

    const FsPath big = root.resolve("big.dat");
    big.writeBytes(std::vector<std::uint8_t>(100, 7));
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
    EXPECT_EQ(big.readBytes(100).size(), 100u);
    EXPECT_THROW(big.readBytes(99), wk::PlatformError);
}

TEST(FsPath, FailedWriteLeavesTheOldFileAndNoLeftovers) {
    TemporaryFolder tmp;
    const FsPath root(tmp.path());

    // A folder stands where the file should go: the rename fails, the folder stays.
    const FsPath blocked = root.resolve("story/score.dat");
    // makeFolder creates the missing parents as well, so story/score.dat itself becomes a folder
    // here.
    blocked.resolve("inner").makeFolder();
    EXPECT_THROW(blocked.writeBytes(bytesOf("x")), wk::PlatformError);
    EXPECT_TRUE(blocked.isFolder());
    // The one entry is the blocking folder; a temporary file left by the failed write would make
    // it two.
    EXPECT_EQ(blocked.parent().list().size(), 1u);

    // A file stands where a folder should go.
    root.resolve("plain").writeBytes(bytesOf("keep"));
    EXPECT_THROW(root.resolve("plain/sub.dat").writeBytes(bytesOf("x")), wk::PlatformError);
    EXPECT_EQ(readText(tmp / "plain"), "keep");

    // A read-only folder (root ignores permissions, so only as a user).
    if (::geteuid() != 0) {
        // Mode 0555 forbids creating or renaming entries in the folder, while a.dat itself stays
        // writable. The expected error therefore shows that a write needs the folder's permission
        // and doesn't overwrite the old file in place.
        const FsPath locked = root.resolve("locked/a.dat");
        locked.writeBytes(bytesOf("old"));
        ASSERT_EQ(::chmod(locked.parent().native().c_str(), 0555), 0);
        EXPECT_THROW(locked.writeBytes(bytesOf("new")), wk::PlatformError);
        EXPECT_EQ(readText(locked.native()), "old");
    }
}

TEST(FsPath, ListMakeAndRemove) {
    TemporaryFolder tmp;
    const FsPath root(tmp.path());
    root.resolve("b.zip").writeBytes(bytesOf("z"));
    root.resolve("A.zip").writeBytes(bytesOf("z"));
    root.resolve("sub/deeper").makeFolder();
    root.resolve("sub/deeper/x.dat").writeBytes(bytesOf("x"));

    // The list comes back sorted by name, although b.zip was written first. It holds direct
    // children only, so sub/deeper doesn't appear.
    const std::vector<wk::FsEntry> entries = root.list();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A.zip");
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "b.zip");
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_TRUE(entries[2].isFolder);

    // Making a folder that exists already is no error, but a file of that name is.
    EXPECT_NO_THROW(root.resolve("sub").makeFolder());
    EXPECT_THROW(root.resolve("b.zip").makeFolder(), wk::PlatformError);
    EXPECT_THROW(root.resolve("missing").list(), wk::PlatformError);

    root.resolve("b.zip").removeFile();
    EXPECT_FALSE(root.resolve("b.zip").exists());
    // Removal isn't silent about absence: a second removeFile, like a second removeTree below,
    // throws.
    EXPECT_THROW(root.resolve("b.zip").removeFile(), wk::PlatformError);

    root.resolve("sub").removeTree();
    EXPECT_FALSE(root.resolve("sub").exists());
    EXPECT_THROW(root.resolve("sub").removeTree(), wk::PlatformError);
}

TEST(FsPath, RemoveTreeRemovesLinksWithoutFollowingThem) {
    TemporaryFolder tmp;
    const FsPath root(tmp.path());
    root.resolve("outside/keep.dat").writeBytes(bytesOf("k"));
    root.resolve("story").makeFolder();
    // The link leads to a folder with a file in it, so a removal that followed the link would
    // delete keep.dat.
    std::filesystem::create_directory_symlink(tmp / "outside", tmp / "story/link");
    root.resolve("story").removeTree();
    EXPECT_FALSE(root.resolve("story").exists());
    EXPECT_TRUE(root.resolve("outside/keep.dat").exists());
}

TEST(PathSafety, PlainFileNames) {
    // Only the exact names "." and ".." are refused for their dots, so "..." passes. A backslash
    // is refused although POSIX allows it in names. The last case needs the explicit length 3:
    // built from the pointer alone, the string would end at the null and be the plain name "a".
    const std::pair<std::string, bool> cases[] = {
        {"score.dat", true},
        {"Ada_s.dat", true},
        {"..dat", true},
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/abs", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(wk::isPlainFileName(name), plain) << name;
}

TEST(PathSafety, InsideResolvesDotsAndLinks) {
    TemporaryFolder tmp;
    // The root sits one level below the temporary folder, which leaves room for siblings that lie
    // outside it.
    const FsPath root = FsPath(tmp.path()).resolve("game");
    root.resolve("story").makeFolder();
    root.parent().resolve("elsewhere").makeFolder();
    std::filesystem::create_directory_symlink(tmp / "elsewhere", tmp / "game/escape");

    EXPECT_TRUE(wk::isInside(root, root));
    EXPECT_TRUE(wk::isInside(root, root.resolve("story/a.dat")));
    // The path needn't exist yet, so a target can be checked before it is written.
    EXPECT_TRUE(wk::isInside(root, root.resolve("not/yet/made.dat")));
    // Dots are resolved before the comparison: this path becomes game/b.dat, while
    // story/../../b.dat below climbs one level further and leaves the root.
    EXPECT_TRUE(wk::isInside(root, root.resolve("story/../b.dat")));
    EXPECT_FALSE(wk::isInside(root, root.resolve("../elsewhere/a.dat")));
    EXPECT_FALSE(wk::isInside(root, root.resolve("story/../../b.dat")));
    // By its text this path is inside; only following the link shows that it ends in elsewhere.
    EXPECT_FALSE(wk::isInside(root, root.resolve("escape/a.dat")));
    // "gameover" begins with the letters of "game", so comparing text prefixes would wrongly
    // accept it; whole path parts have to match.
    EXPECT_FALSE(wk::isInside(root, FsPath(tmp / "gameover")));
    EXPECT_FALSE(wk::isInside(root, FsPath()));
}

TEST(DocumentsFolder, OverridesInOrder) {
    TemporaryFolder tmp;
    wktest::EnvironmentGuard env;
    // The test never creates this file, so settings stored on the machine can't decide the result.
    env.set("WK_SETTINGS_FILE", tmp / "no-settings.json");
    env.set("WK_DOCUMENTS_DIR", "/tmp/wk-docs-env");
    env.set("WK_DOCUMENTSDIR", "/tmp/wk-docs-setting");
    env.set("XDG_DOCUMENTS_DIR", "/tmp/wk-docs-xdg");
    env.set("HOME", "/tmp/wk-home");

    // Each step removes one more variable and keeps the earlier ones removed, so the next source
    // in line has to take over. The first step removes nothing and tests the strongest override.
    struct Step {
        const char* unset;
        const char* expected;
    };
    const Step steps[] = {
        {nullptr, "/tmp/wk-docs-env"},
        {"WK_DOCUMENTS_DIR", "/tmp/wk-docs-setting"},
        {"WK_DOCUMENTSDIR", "/tmp/wk-docs-xdg"},
        {"XDG_DOCUMENTS_DIR", "/tmp/wk-home/Documents"},
    };
    for (const Step& step : steps) {
        if (step.unset) env.set(step.unset, std::nullopt);
        // The settings are reloaded after the environment changes and before root() is asked, so
        // that the answer reflects the current step.
        wk::PlatformSettings::reloadInstance();
        EXPECT_EQ(wk::DocumentsFolder::root().native(), step.expected);
    }
    wk::PlatformSettings::reloadInstance();
}

}  // namespace
