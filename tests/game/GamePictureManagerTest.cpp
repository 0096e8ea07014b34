/*
 * These tests take photos of a running level and check the picture, the JPEG made from it and the
 * lock that photo and video capture share. A capture is only requested at first and the next
 * render draws it, so the fixture requests it and runs one frame before looking at pixels. Closing
 * the screen frees the lock, while fetching the bytes for a post closes the screen and keeps it.
 * The level has one flat background colour, so any other pixel inside the border must have been
 * drawn over it.
 */
#include "tests/game/CaptureTestSupport.h"

#include "game/GameInfoManager.h"
#include "platform/bytes/Bytes.h"
#include "platform/display/Image2D.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "tests/avic/AviTestSupport.h"
#include "tests/platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kBackground = 0x204060;

// States the border rule apart from the code under test: even x in the two top and bottom rows,
// even y in the two left and right columns. In a 10 by 8 picture (2,1) is set by its even x and
// (9,6) by its even y, while (9,1) is odd in both and stays clear.
bool onBorder(int x, int y, int w, int h) {
    return (x % 2 == 0 && (y <= 1 || y >= h - 2)) || (y % 2 == 0 && (x <= 1 || x >= w - 2));
}

TEST(GamePictureManagerBorder, DotsTheTwoOuterRowsAndColumns) {
    // Starts from plain black so that a dot can be told from an untouched pixel.
    wk::Image photo(10, 8, false, 0xFF000000u);
    GamePictureManager::drawBorder(photo);
    struct Case {
        int x, y;
        bool border;
    };
    // These points are written out by hand, so they check the rule without onBorder; the loops
    // after them then compare the whole picture with it.
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, true}, Case{0, 1, true}, Case{8, 7, true}, Case{9, 0, true},
                          Case{1, 1, false}, Case{9, 1, false}, Case{2, 1, true}, Case{1, 2, true}, Case{9, 6, true},
                          Case{2, 2, false}, Case{5, 4, false}, Case{3, 7, false}}) {
        EXPECT_EQ(photo.getPixel(c.x, c.y) == GamePictureManager::BORDER_COLOR, c.border) << c.x << "," << c.y;
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(photo.getPixel(x, y) == GamePictureManager::BORDER_COLOR, onBorder(x, y, 10, 8)) << x << "," << y;
}

struct PhotoFixture : ::testing::Test {
    CaptureRun g;
    void SetUp() override { g.level().setBackgroundColor(kBackground); }
    // captureScreen alone leaves the snapshot pending; the frame is what draws it.
    void capture() {
        g.photo().captureScreen(QorcoreTestAccess::tag());
        g.frames(1);
    }
};

TEST_F(PhotoFixture, StampsTheScoreLineAtItsScreenPlaceAndNothingElseOfTheOverlay) {
    const wk::TextBlock& score = *g.game.gameInfoManager()->scoreTextField();
    // With an empty score line the count of changed pixels inside its box could never pass.
    ASSERT_FALSE(score.text().empty());
    capture();
    EXPECT_FALSE(g.photo().bRequestCapturePrintScore());
    const wk::Image& photo = *g.photo().captureScreenBitmapData();
    ASSERT_EQ(photo.width(), 640);
    ASSERT_EQ(photo.height(), 480);
    const wk::Rect2D r{score.x(), score.y(), score.width(), score.height()};
    int inside = 0;
    int stray = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The border is drawn over the picture, so its pixels say nothing about the overlay
            // and are left out of both counts.
            if (onBorder(x, y, 640, 480)) {
                ASSERT_EQ(photo.getPixel(x, y), GamePictureManager::BORDER_COLOR);
                continue;
            }
            const bool changed = photo.getPixel(x, y) != kBackground;
            // Tests the centre of the pixel, so a pixel cut by the edge of the box counts for the
            // side that holds its centre.
            if (r.contains({x + 0.5, y + 0.5}))
                inside += changed;
            else
                stray += changed;
        }
    }
    // A lower bound is enough here, since the exact number of changed pixels depends on how the
    // font is drawn.
    EXPECT_GT(inside, 20);
    // The clock at the bottom right, the message and the rest of the overlay stay out.
    EXPECT_EQ(stray, 0);
    EXPECT_LT(r.x, 10);
    EXPECT_GT(r.y, 400);
}

TEST_F(PhotoFixture, TheJpegKeepsTheCaptureSizeWhenTheStageChanges) {
    capture();
    EXPECT_EQ(g.status(), "image/jpeg");
    g.stage.setSize(800, 600);
    // The shown picture is stretched to the stage, 800 / 640 = 1.25 both ways, while the bitmap
    // behind it keeps its 640 by 480.
    EXPECT_DOUBLE_EQ(g.photo().captureScreenBmp()->scaleX(), 800.0 / 640);
    EXPECT_DOUBLE_EQ(g.photo().captureScreenBmp()->scaleY(), 600.0 / 480);
    EXPECT_EQ(g.photo().captureScreenMessageTextInput()->inputWidth(), 800 - 4 * g.photo().captureScreenBmpCloseBtn()->buttonWidth() - 16);
    g.photo().captureScreenMessageTextInput()->setText("look");
    EXPECT_EQ(g.photo().fetchMessage(), "look");
    // Fetching the bytes also closes the screen and drops the bitmap, so the checks of the shown
    // picture come before it.
    const std::shared_ptr<wk::Bytes> jpeg = g.photo().fetchBytes();
    ASSERT_NE(jpeg, nullptr);
    const auto decoded = wk::ImageCodec::decode(jpeg->vector());
    EXPECT_EQ(decoded->width(), 640);
    EXPECT_EQ(decoded->height(), 480);
    wktest::TemporaryFolder dir;
    wktest::writeFile(dir / "photo.jpeg", jpeg->vector());
    // A second reading by an outside program, which has to be installed where the test runs; it
    // guards against an encoder and decoder that agree only with each other.
    const wktest::CommandResult probe = wktest::runCommand(
        "ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" + (dir / "photo.jpeg") + "'");
    EXPECT_EQ(probe.output, "mjpeg,640,480\n");
    // Posting closed the screen and keeps the lock.
    EXPECT_FALSE(g.photo().bShown());
    EXPECT_EQ(g.status(), "image/jpeg");
    EXPECT_EQ(g.photo().captureScreenBitmapData(), nullptr);
}

// The steps build on one another, so their order is part of the test. A recorder that is open
// refuses the photo and keeps its own status, a second photo request changes nothing, and after a
// post the lock outlives the screen.
TEST_F(PhotoFixture, TheLockFollowsTheScreens) {
    struct Step {
        const char* what;
        std::function<void(CaptureRun&)> act;
        bool photoShown;
        const char* status;
    };
    const std::vector<Step> steps = {
        {"recorder open", [](CaptureRun& r) { r.video().recordScreen(QorcoreTestAccess::tag()); }, false, "video/avi"},
        {"photo refused", [](CaptureRun& r) { r.photo().captureScreen(QorcoreTestAccess::tag()); }, false, "video/avi"},
        {"recorder cancelled", [](CaptureRun& r) { r.video().onRecordCancelBtnClick(); }, false, "none"},
        {"photo taken", [](CaptureRun& r) { r.photo().captureScreen(QorcoreTestAccess::tag()); }, true, "image/jpeg"},
        {"photo again", [](CaptureRun& r) { r.photo().captureScreen(QorcoreTestAccess::tag()); }, true, "image/jpeg"},
        {"closed", [](CaptureRun& r) { r.photo().captureScreenBmpCloseBtn()->performClick(); }, false, "none"},
        {"photo taken", [](CaptureRun& r) { r.photo().captureScreen(QorcoreTestAccess::tag()); }, true, "image/jpeg"},
        {"posted", [](CaptureRun& r) { r.photo().fetchBytes(); }, false, "image/jpeg"},
        {"refused during the post", [](CaptureRun& r) { r.photo().captureScreen(QorcoreTestAccess::tag()); }, false,
         "image/jpeg"},
    };
    for (const Step& s : steps) {
        s.act(g);
        g.frames(1);
        EXPECT_EQ(g.photo().bShown(), s.photoShown) << s.what;
        EXPECT_EQ(g.status(), s.status) << s.what;
    }
    EXPECT_EQ(g.game.gameInfoManager()->messageTextField()->text(), "Now busy of posting,please wait...");
}

TEST_F(PhotoFixture, BlocksTheLevelWhileShownAndKeepsTheMessage) {
    g.photo().captureScreen(QorcoreTestAccess::tag());
    EXPECT_EQ(g.log.count("pad.stop"), 1);
    EXPECT_EQ(g.game.support().sns().shows, 1);
    // The photo's parts must be the topmost children: the picture third from the top and the text
    // input last, drawn over the rest.
    const int n = g.game.numChildren();
    EXPECT_EQ(g.game.childAt(n - 3), g.photo().captureScreenBmp());
    EXPECT_EQ(g.game.childAt(n - 1), g.photo().captureScreenMessageTextInput());
    // The block is a request that the level takes up at its next render; the same holds for
    // lifting it after the close.
    g.frames(1);
    EXPECT_TRUE(g.level().bLevelBlocked());
    g.photo().captureScreenMessageTextInput()->setText("hello");
    g.photo().onCaptureScreenBmpCloseBtnClick();
    EXPECT_EQ(g.game.support().sns().hides, 1);
    EXPECT_EQ(g.log.count("pad.start"), 1);
    g.frames(1);
    EXPECT_FALSE(g.level().bLevelBlocked());
    g.photo().captureScreen(QorcoreTestAccess::tag());
    // The typed message outlives closing and is there again when the screen opens a second time.
    EXPECT_EQ(g.photo().captureScreenMessageTextInput()->text(), "hello");
}

TEST_F(PhotoFixture, ClosingBeforeTheDrawingWithdrawsTheSnapshot) {
    g.photo().captureScreen(QorcoreTestAccess::tag());
    // No frame has run yet, so the renderer still holds the request. Closing must take it back, or
    // the next render would draw a photo for a closed screen.
    EXPECT_TRUE(g.level().renderer().snapshotPending());
    g.photo().onCaptureScreenBmpCloseBtnClick();
    EXPECT_FALSE(g.level().renderer().snapshotPending());
    g.frames(1);
}

}  // namespace
