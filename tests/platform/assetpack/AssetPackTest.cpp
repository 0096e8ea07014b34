/*
 * Exercises the pack writer and reader through real files: names and bytes go in through the
 * writer, land in a pack on disk and come back through open and read. The fixture gives each test
 * a temporary directory, made before the test body and removed after it. The corruption test works
 * on raw bytes instead and damages a valid pack at computed offsets, so it depends on the exact
 * index layout and must change with it.
 */
#include "platform/assetpack/AssetPack.h"
#include "platform/assetpack/AssetPackWriter.h"
#include "platform/core/PlatformError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class AssetPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("wk_assetpack_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    std::vector<std::uint8_t> slurp(const std::string& path) const {
        // Stream buffer iterators take the bytes raw, with no whitespace skipped; a file that
        // can't be opened gives an empty vector.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void spit(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
        // Truncation matters because the corruption loop writes every case to the same path, and a
        // shorter case must not keep the tail of a longer one.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string writeSample() const {
        wk::AssetPackWriter writer;
        writer.add("g_stamp.glb", {1, 2, 3, 4});
        writer.add("empty.dat", {});
        writer.add("Kate_s.dat", {9, 8, 7});
        const std::string path = file("sample.pack");
        writer.write(path);
        return path;
    }

    fs::path dir_;
};

TEST_F(AssetPackTest, RoundTripKeepsNamesOrderAndBytes) {
    const auto pack = wk::AssetPack::open(writeSample());
    EXPECT_EQ(pack->names(), (std::vector<std::string>{"g_stamp.glb", "empty.dat", "Kate_s.dat"}));
    EXPECT_EQ(pack->read("g_stamp.glb"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(pack->read("Kate_s.dat"), (std::vector<std::uint8_t>{9, 8, 7}));
    // An empty entry is present with no bytes, while a missing name gives no value at all; the
    // fatal check guards the dereference below.
    ASSERT_TRUE(pack->read("empty.dat").has_value());
    EXPECT_TRUE(pack->read("empty.dat")->empty());
    EXPECT_EQ(pack->sizeOf("g_stamp.glb"), 4u);
    EXPECT_FALSE(fs::exists(file("sample.pack.tmp")));
}

TEST_F(AssetPackTest, LookupIsExactAndCopiesAreIndependent) {
    const auto pack = wk::AssetPack::open(writeSample());
    EXPECT_FALSE(pack->read("g_stamp").has_value());
    EXPECT_FALSE(pack->read("kate_s.dat").has_value());
    EXPECT_FALSE(pack->contains("G_STAMP.GLB"));
    // Changing this copy to 42 must not reach the bytes a later read returns.
    auto first = pack->read("g_stamp.glb");
    (*first)[0] = 42;
    EXPECT_EQ(pack->read("g_stamp.glb"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(AssetPackTest, WriterRejectsBadAndDuplicateNames) {
    wk::AssetPackWriter writer;
    writer.add("a.png", {});
    EXPECT_THROW(writer.add("a.png", {}), wk::PlatformError);
    for (const char* bad : {"", "..", "dir/a.png", "dir\\a.png"}) {
        EXPECT_THROW(writer.add(bad, {}), wk::PlatformError) << bad;
    }
    // Only the first add counts: a refused one must leave no entry behind.
    EXPECT_EQ(writer.count(), 1u);
}

TEST_F(AssetPackTest, MissingFileErrorNamesThePath) {
    try {
        wk::AssetPack::open(file("nope.pack"));
        FAIL() << "expected an error";
    } catch (const wk::PlatformError& e) {
        EXPECT_NE(e.message().find("nope.pack"), std::string::npos);
    }
}

// Each corruption of a valid pack must be refused with an error naming the file.
TEST_F(AssetPackTest, CorruptPacksAreRefused) {
    const auto good = slurp(writeSample());
    // Index of the first entry starts after the magic (8) and the count (4).
    const std::size_t firstName = 8 + 4 + 2;
    // The name starts at 8 + 4 + 2 = 14, past its two-byte length, and has 11 characters, so the
    // offset field starts at byte 25.
    const std::size_t firstOffset = firstName + std::string("g_stamp.glb").size();

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}});
    {
        auto b = good;
        b[0] = 'X';
        cases.push_back({"bad magic", b});
    }
    // Twenty bytes end inside the first name, which spans bytes 14 to 24.
    cases.push_back({"truncated index", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)});
    {
        auto b = good;
        b[firstOffset + 7] = 0x7f;  // offset far beyond the end
        cases.push_back({"entry outside file", b});
    }
    {
        auto b = good;
        // With the low byte first, three 0xff bytes make the count 16777215 where the file holds 3
        // entries.
        b[8] = 0xff;
        b[9] = 0xff;
        b[10] = 0xff;
        cases.push_back({"absurd count", b});
    }
    {
        auto b = good;
        b[firstName] = '/';
        cases.push_back({"path in name", b});
    }
    {
        // Two equal-length names; overwrite the second with the first.
        wk::AssetPackWriter w;
        w.add("aa", {1});
        w.add("bb", {2});
        w.write(file("dup.pack"));
        auto b = slurp(file("dup.pack"));
        // The first entry takes a 2-byte length, 2 name bytes and 16 more bytes, so the second
        // name starts at 12 + 20 + 2 = 34.
        const std::size_t secondName = 8 + 4 + (2 + 2 + 16) + 2;
        b[secondName] = 'a';
        b[secondName + 1] = 'a';
        cases.push_back({"duplicate name", b});
    }

    for (const Case& c : cases) {
        const std::string path = file("corrupt.pack");
        spit(path, c.bytes);
        try {
            wk::AssetPack::open(path);
            // A non-fatal failure lets the remaining cases run.
            ADD_FAILURE() << c.what << ": expected an error";
        } catch (const wk::PlatformError& e) {
            EXPECT_NE(e.message().find("corrupt.pack"), std::string::npos) << c.what << ": " << e.message();
        }
    }
}

}  // namespace
