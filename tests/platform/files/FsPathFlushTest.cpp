/*
 * Writes small files with the second argument of writeBytes set to false, then flushes them as a
 * batch and singly. Contents must survive the flushes, and a missing file must surface as a
 * PlatformError carrying ENOENT.
 */
#include "platform/core/PlatformError.h"
#include "platform/files/FsPath.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(FsPathFlush, UnflushedWritesAreWholeAndFlushTogether) {
    wktest::TemporaryFolder folder;
    std::vector<wk::FsPath> files;
    for (int i = 0; i < 5; ++i) {
        files.emplace_back(folder / ("f" + std::to_string(i)));
        // File i holds 100 + i bytes of value i, so cut or swapped contents would show.
        files.back().writeBytes(std::vector<std::uint8_t>(100 + i, static_cast<std::uint8_t>(i)), false);
    }
    EXPECT_NO_THROW(wk::FsPath::flushAll(files));
    EXPECT_NO_THROW(wk::FsPath::flushAll({wk::FsPath(folder.path())}));
    EXPECT_NO_THROW(files[0].flush());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(files[i].readBytes(), std::vector<std::uint8_t>(100 + i, static_cast<std::uint8_t>(i)));
    EXPECT_NO_THROW(wk::FsPath::flushAll({}));

    try {
        wk::FsPath::flushAll({files[0], wk::FsPath(folder / "missing")});
        FAIL() << "a missing file flushed";
    } catch (const wk::PlatformError& e) {
        EXPECT_EQ(e.errorID(), ENOENT);
    }
}

}  // namespace
