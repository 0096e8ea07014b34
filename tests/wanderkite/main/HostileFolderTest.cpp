// The real game started on a story folder whose own files are hostile: each case must end on
// level 0 within a few seconds, keep the hostile file (in place or set aside as ".bad"), and
// write nothing outside the documents folder.

#include "platform/bytes/Amf3.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "wanderkite/main/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The kinds up to DeepNesting are byte contents made by contentFor; Folder and LinkOut put a
// directory or a symbolic link at the file's path instead. A new kind needs a case in kindName and
// contentFor and an entry in the list in allCases, or no test runs it.
enum class Kind { Empty, Truncated, Random, WrongType, OverLongLength, DeepNesting, Folder, LinkOut };

struct Case {
    const char* file;
    bool inGameFolder;  // the story registry lives beside the stories
    Kind kind;
};

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Empty: return "Empty";
        case Kind::Truncated: return "Truncated";
        case Kind::Random: return "Random";
        case Kind::WrongType: return "WrongType";
        case Kind::OverLongLength: return "OverLongLength";
        case Kind::DeepNesting: return "DeepNesting";
        case Kind::Folder: return "Folder";
        case Kind::LinkOut: return "LinkOut";
    }
    // Reached only when k holds a value outside the enumerators, since each of them returns above.
    return "?";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failure then reads "score.dat Random" instead of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.file << " " << kindName(c.kind); }

Bytes encode(const wk::amf::Value& v) {
    Bytes out;
    wk::amf::Amf3Writer(out).write(v);
    return out;
}

Bytes contentFor(Kind kind) {
    switch (kind) {
        case Kind::Empty: return {};
        case Kind::Truncated: {
            Bytes whole = encode(wk::amf::Value::array({wk::amf::Value("score.dat"), wk::amf::Value("ob1_s.dat")}));
            // In AMF3 the two nine-letter names in an array take 25 bytes, so 12 are kept and the
            // cut falls inside the first name: the header still promises more than the file holds.
            whole.resize(whole.size() / 2);
            return whole;
        }
        case Kind::Random: {
            // The seed is fixed and the output of mt19937 is set by the standard, so a failing
            // case fails again with the same 300 bytes.
            std::mt19937 random(20261227);
            Bytes bytes(300);
            for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
            return bytes;
        }
        // The bytes are well formed, so the fault is in the type of the value and not in its
        // encoding.
        case Kind::WrongType: return encode(wk::amf::Value("a text where a record belongs"));
        // A text that claims some 268 million bytes.
        case Kind::OverLongLength: return {0x06, 0xBF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
        case Kind::DeepNesting: {
            // Arrays of one element, one level short of the reader's limit, around a null.
            Bytes bytes;
            // Each round opens one array in three bytes: the array marker, a count of one (1 * 2 +
            // 1 = 3) and the empty key that ends the named part. With a limit of 4 that would be
            // three arrays, 9 bytes, and the null after the loop makes 10.
            for (int i = 0; i < wk::amf::Amf3Limits{}.maxDepth - 1; ++i) bytes.insert(bytes.end(), {0x09, 0x03, 0x01});
            bytes.push_back(0x01);
            return bytes;
        }
        // These kinds have no bytes of their own; the test builds the directory or the link itself
        // and never compares this result.
        case Kind::Folder:
        case Kind::LinkOut: return {};
    }
    return {};
}

// A missing file gives an empty result and no error, so a caller that must tell it from an empty
// file has to check the file status too.
Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const Bytes& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The snapshot of a folder outside the documents folder: every entry and its bytes.
std::vector<std::pair<std::string, Bytes>> snapshot(const fs::path& folder) {
    std::vector<std::pair<std::string, Bytes>> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.emplace_back(e.path().string(), e.is_regular_file() ? readAll(e.path()) : Bytes{});
    // Directory iteration has no fixed order, so the entries are sorted by path; otherwise two
    // snapshots of an unchanged folder could compare unequal.
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the rectangle half open (x1 and y1 are left out) and does not clip it, so it must lie
// inside the image. The tolerance holds for each channel: for 0x00FF00 and 60 a pixel counts with
// red and blue up to 60 and green from 195.
int countNear(const wk::Image& img, int x0, int y0, int x1, int y1, std::uint32_t rgb, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = img.pixels()[y * img.width() + x];
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((rgb >> shift) & 255)) <= tolerance;
            n += near ? 1 : 0;
        }
    }
    return n;
}

class HostileFolder : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Cases within one
        // process share the name, which is why the folder is emptied first.
        dir_ = fs::temp_directory_path() / ("wk_hostile_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "outside");
        // The target of the LinkOut case. It holds a valid value, and a write through the link
        // would change its bytes and so show in the snapshot.
        writeAll(dir_ / "outside" / "target.dat", encode(wk::amf::Value(3)));
    }
    // remove_all deletes a symbolic link itself and does not follow it.
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(HostileFolder, TheGameReachesLevelZeroAndKeepsTheFile) {
    const Case c = GetParam();
    const fs::path game = dir_ / "docs" / "qor_story" / "wanderkite";
    const fs::path file = (c.inGameFolder ? game : game / "default") / c.file;
    const Bytes hostile = contentFor(c.kind);
    // Only the parent is made here: the entry itself must not exist yet, or create_symlink would
    // fail.
    fs::create_directories(file.parent_path());
    if (c.kind == Kind::Folder) {
        writeAll(file / "inner.txt", {'k', 'e', 'e', 'p'});
    } else if (c.kind == Kind::LinkOut) {
        fs::create_symlink(dir_ / "outside" / "target.dat", file);
    } else {
        writeAll(file, hostile);
    }
    // Taken after the entry is in place and before the game starts, so a difference at the end
    // comes from the run.
    const auto outsideBefore = snapshot(dir_ / "outside");

    const fs::path png = dir_ / "shot.png";
    wktest::GameLaunch launch;
    // SmokeTest expects level 0 on screen by frame 40, so 120 frames leave room for the work of
    // dealing with a bad file.
    launch.args = {"--headless", "--frames", "120", "--size", "320x200", "--screenshot", png.string()};
    launch.env = {"WK_DOCUMENTS_DIR=" + (dir_ / "docs").string(), "WK_SETTINGS_FILE=" + (dir_ / "none.json").string()};
    launch.limit = std::chrono::milliseconds(60000);
    const wktest::GameRun r = wktest::runGameProcess(launch, dir_ / "stderr.txt");
    ASSERT_TRUE(r.finished) << "still running after " << r.elapsed.count() << " ms";
    EXPECT_EQ(r.exitCode, 0) << r.errors;

    // Level 0 runs: its clock is drawn in green in the bottom right corner.
    const Bytes shot = readAll(png);
    // Stops here when no screenshot was written, so the decoder is not given an empty buffer.
    ASSERT_FALSE(shot.empty());
    const auto image = wk::ImageCodec::decode(shot, png.string());
    EXPECT_GT(countNear(*image, image->width() - 80, image->height() - 24, image->width(), image->height(), 0x00FF00, 60),
              10)
        << r.errors;

    // The hostile entry is where it was, or set aside beside it, as it was.
    std::vector<fs::path> places = {file};
    // The suffix follows the whole name, as in "score.dat.bad", so the copies are looked for in
    // the same folder.
    for (const char* suffix : {".bad", ".bad2"}) places.push_back(fs::path(file.string() + suffix));
    bool kept = false;
    for (const fs::path& p : places) {
        // symlink_status looks at the link itself, where status would report its target. For a
        // path that does not exist it returns a "not found" type and does not throw, so absent
        // places simply do not match.
        const fs::file_status s = fs::symlink_status(p);
        if (c.kind == Kind::Folder) {
            kept = kept || (fs::is_directory(s) && readAll(p / "inner.txt") == Bytes{'k', 'e', 'e', 'p'});
        } else if (c.kind == Kind::LinkOut) {
            kept = kept || fs::is_symlink(s);
        } else {
            // The type check matters for the Empty kind: a missing file also reads as no bytes and
            // would otherwise pass as kept.
            kept = kept || (fs::is_regular_file(s) && readAll(p) == hostile);
        }
    }
    EXPECT_TRUE(kept) << "the hostile " << c.file << " is lost";
    // A file set aside is named once on the error stream.
    if (fs::exists(fs::symlink_status(fs::path(file.string() + ".bad")))) {
        int naming = 0;
        // Adds one for each line that holds the name, however often the name stands in that line.
        for (const std::string& line : wktest::splitLines(r.errors)) naming += line.find(c.file) != std::string::npos;
        EXPECT_EQ(naming, 1) << r.errors;
    }
    EXPECT_EQ(snapshot(dir_ / "outside"), outsideBefore);
}

// Crosses the nine files with the eight kinds, which gives 72 cases.
std::vector<Case> allCases() {
    const std::pair<const char*, bool> files[] = {
        {"storyreg.dat", true},       {"amfpathreg.dat", false},     {"picturepathreg.dat", false},
        {"objectglobalid.dat", false}, {"unlocklevel.dat", false},   {"score.dat", false},
        {"keyboardmatch.dat", false}, {"levelscript_0_b.dat", false}, {"levelscript_0_i.dat", false}};
    std::vector<Case> cases;
    for (const auto& [file, inGameFolder] : files)
        for (Kind k : {Kind::Empty, Kind::Truncated, Kind::Random, Kind::WrongType, Kind::OverLongLength,
                       Kind::DeepNesting, Kind::Folder, Kind::LinkOut})
            cases.push_back({file, inGameFolder, k});
    return cases;
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique:
// "score.dat" with Random becomes "score_dat_Random".
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.file;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + kindName(info.param.kind);
}

INSTANTIATE_TEST_SUITE_P(StoryFiles, HostileFolder, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
