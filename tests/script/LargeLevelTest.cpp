// A level of 2,000 built pictures over the real desktop store starts with each path list read
// once and written a few times, whether the pictures' files must be made or exist.

#include "platform/files/TemporaryFolder.h"
#include "tests/game/LargeLevel.h"

#include <gtest/gtest.h>

namespace {

constexpr int kPictures = 2000;

int builtPictures(GameLevel& level) {
    int n = 0;
    for (int i = 0; i < kPictures; ++i)
        if (level.gameObjectManager()->findByName("ob" + GameObject::toBase36(static_cast<std::uint32_t>(i)))) ++n;
    return n;
}

TEST(LargeLevel, TwoThousandPicturesStartWithEachPathListReadOnce) {
    wktest::TemporaryFolder docs;
    const std::vector<std::string> lines = wktest::pictureLines(kPictures);
    {
        // First start: every picture stores its grey texture and its setting.
        wktest::PictureWorld world(docs.path());
        world.storeScript(lines);
        world.start();
        ASSERT_NE(world.game.currentGameLevel(), nullptr);
        EXPECT_EQ(builtPictures(world.level()), kPictures);
        DiskSupport::CountingFile& file = world.game.disk().file();
        EXPECT_EQ(file.reads["picturepathreg.dat"], 1);
        EXPECT_EQ(file.reads["amfpathreg.dat"], 1);
        // The names added while the level starts are written together, not one list per name.
        EXPECT_LE(file.writes["picturepathreg.dat"], 4);
        EXPECT_LE(file.writes["amfpathreg.dat"], 4);
        EXPECT_GE(file.loadPicturePath_a().size(), static_cast<std::size_t>(kPictures));
        EXPECT_TRUE(world.game.disk().messages.empty()) << world.game.disk().messages.front();
    }
    {
        // Second start: the files are there, so nothing is listed anew.
        wktest::PictureWorld world(docs.path());
        world.start();
        ASSERT_NE(world.game.currentGameLevel(), nullptr);
        EXPECT_EQ(builtPictures(world.level()), kPictures);
        DiskSupport::CountingFile& file = world.game.disk().file();
        EXPECT_LE(file.reads["picturepathreg.dat"], 1);
        EXPECT_LE(file.reads["amfpathreg.dat"], 1);
        EXPECT_EQ(file.writes["picturepathreg.dat"], 0);
        EXPECT_LE(file.writes["amfpathreg.dat"], 2);
        EXPECT_TRUE(world.game.disk().messages.empty()) << world.game.disk().messages.front();
    }
}

}  // namespace
