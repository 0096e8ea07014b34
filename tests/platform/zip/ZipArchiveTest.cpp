/*
 * Writes archives in memory with ZipWriter, reads them back with ZipReader, and checks that names,
 * order, sizes and contents survive and that unusable input throws PlatformError.
 */
#include "platform/core/PlatformError.h"
#include "platform/zip/ZipArchive.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ZipArchive, EntriesRoundTripInOrderWithTheirSizes) {
    wk::ZipWriter writer;
    writer.add("b.dat", bytes(std::string(5000, 'x')));
    writer.add("a.png", bytes("picture"), true);
    writer.add("empty", {});
    // A duplicate name is refused without harming the writer: finish() still works, and the
    // archive holds the three earlier entries.
    EXPECT_THROW(writer.add("b.dat", {}), wk::PlatformError);
    const std::vector<std::uint8_t> archive = writer.finish();
    EXPECT_LT(archive.size(), 1000u);  // deflated

    const wk::ZipReader reader(archive);
    ASSERT_EQ(reader.entryCount(), 3u);
    EXPECT_EQ(reader.info(0).name, "b.dat");
    EXPECT_EQ(reader.info(0).size, 5000u);
    EXPECT_FALSE(reader.info(0).folder || reader.info(0).link || reader.info(0).encrypted);
    EXPECT_EQ(reader.indexOf("a.png"), std::optional<std::size_t>(1));
    // Lookup is case-sensitive, and a miss gives nullopt instead of throwing.
    EXPECT_EQ(reader.indexOf("A.png"), std::nullopt);
    EXPECT_EQ(reader.read(0), bytes(std::string(5000, 'x')));
    EXPECT_EQ(reader.read(1), bytes("picture"));
    EXPECT_TRUE(reader.read(2).empty());
}

TEST(ZipArchive, AnEmptyWriterGivesAReadableArchiveAndJunkIsRefused) {
    wk::ZipWriter writer;
    const std::vector<std::uint8_t> archive = writer.finish();
    EXPECT_EQ(wk::ZipReader(archive).entryCount(), 0u);
    // Starts with a local file header signature but has no end-of-central-directory record, so the
    // signature alone is not enough.
    EXPECT_THROW(wk::ZipReader(bytes("PK\x03\x04 not really")), wk::PlatformError);
    EXPECT_THROW(wk::ZipReader(std::vector<std::uint8_t>{}), wk::PlatformError);
}

}  // namespace
