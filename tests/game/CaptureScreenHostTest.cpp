// The capture screens on the desktop host under the offscreen driver: a real GL view, driven
// by SDL mouse and key events.

#include "tests/game/CaptureTestSupport.h"
#include "tests/game/HostedTestGame.h"

#include "avic/AVIPlayer.h"
#include "game/GameInfoManager.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/Clock.h"
#include "platform/display/TextBlock.h"
#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "tests/avic/AviTestSupport.h"
#include "tests/platform/files/TemporaryFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Two clearly different colours, so that a single pixel tells whether the stage or the level's
// view was drawn there.
constexpr std::uint32_t kStageColour = 0x336699;
constexpr std::uint32_t kViewColour = 0x40A040;

// The level's colour can be set only after place(), since the level is not there before the game
// has been placed and run. The stage colour does not depend on the game and is set first.
struct HostedCapture : hosttest::HostedTestGame<CaptureTestGame> {
    HostedCapture() : HostedTestGame(1280, 720, 1000) {
        host->stage().setBackgroundColour(kStageColour);
        place();
        level().setBackgroundColor(kViewColour);
    }
    // Press and release in one frame.
    void click(const wk::Node2D& node, double w, double h) {
        // The centre is computed in the node's own coordinates and then mapped to the stage, so
        // the click lands correctly wherever the node has been moved.
        const wk::Point2D p = node.localToStage({w / 2, h / 2});
        sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), static_cast<int>(p.y));
        sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(p.x), static_cast<int>(p.y));
        frame();
    }
    // Buttons are measured by buttonWidth and buttonHeight, so callers need not pass a size.
    void click(const wk::QORButton& b) { click(b, b.buttonWidth(), b.buttonHeight()); }
    // Text goes to the control that has the focus, so the target has to be clicked first.
    void type(const char* text) {
        sdlevents::text(text);
        frame();
    }
    GameVideoManager& video() { return *game.gameVideoManager(); }
    GamePictureManager& photo() { return *game.gamePictureManager(); }
};

// Counts the pixels whose red, green and blue each lie within the tolerance. The right and bottom
// edges are excluded. With 0xFF0000 and 90, the pixel 0xB01010 counts (red is off by 79, the
// others by 16), but 0xA00000 does not (red is off by 95).
int countNear(const wk::Image& img, int x0, int y0, int x1, int y1, std::uint32_t rgb, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = img.getPixel(x, y);
            bool near = true;
            // The shifts 0, 8 and 16 pick blue, green and red; the bits above 24 are ignored.
            for (int s = 0; s < 24; s += 8)
                near = near && std::abs(int((p >> s) & 255) - int((rgb >> s) & 255)) <= tolerance;
            n += near;
        }
    }
    return n;
}

// One continuous session, in which each step starts from the state the step before left behind:
// the clip recorded first is the one previewed and probed, and the photo needs the post to be
// over.
TEST(CaptureScreensOnTheHost, RecordPreviewAndPostAVideoThenTakeAPhoto) {
    HostedCapture h;
    GameVideoManager& v = h.video();

    // 1. The recorder opens on a 960 x 720 view, centred, the stage colour at both sides.
    v.recordScreen(QorcoreTestAccess::tag());
    h.frame();
    auto shot = h.host->captureFrame();
    ASSERT_EQ(shot->width(), 1280);
    EXPECT_EQ(shot->getPixel(80, 360), kStageColour);
    EXPECT_EQ(shot->getPixel(1200, 360), kStageColour);
    // (1280 - 960) / 2 = 160, so the view covers x from 160 to 1119. The samples at 161 and 1118
    // lie one pixel inside its edges.
    EXPECT_EQ(shot->getPixel(161, 360), kViewColour);
    EXPECT_EQ(shot->getPixel(1118, 360), kViewColour);
    EXPECT_EQ(h.game.currentGameLevel()->x(), 160);

    // 2. Record 60 renders, stop, finish.
    h.click(*v.recordBtn());
    // The label ends in a semicolon while recording and in a full stop once stopped.
    EXPECT_EQ(v.recordBtn()->label(), "rec;");
    h.frame();
    shot = h.host->captureFrame();
    const wk::TextBlock& status = *v.recordTF();
    // Only the top quarter of the status field is searched. The tolerance is wide because the
    // smoothed edges of small glyphs are far from pure red.
    EXPECT_GT(countNear(*shot, int(status.x()), int(status.y()), int(status.x() + status.width()),
                        int(status.y() + status.height() / 4), 0xFF0000, 90),
              5);
    h.frame(60);
    h.click(*v.recordBtn());
    EXPECT_EQ(v.recordBtn()->label(), "rec.");
    // The count is read after the stop and serves as the reference for the duration, the preview
    // and the file.
    const std::uint32_t frames = v.videoFrameCount();
    EXPECT_GE(frames, 30u);
    const std::string shown = GameVideoManager::formatDuration(frames);
    // The closing "<" ends the match, so a longer duration that merely starts with the same digits
    // fails.
    EXPECT_NE(v.statusHtml().find("Video Duration:" + shown + "<"), std::string::npos);
    h.click(*v.recordOKBtn());
    ASSERT_TRUE(v.bPostShown());
    AVIPlayer& player = *v.postAVIPlayer();
    EXPECT_EQ(player.frameCount(), frames);

    // The preview's blue time advances, frame by frame, and starts again.
    std::vector<std::string> times;
    // Four rounds more than there are frames, so the preview runs past its end and the restart can
    // be seen. Only changes of the time text are collected.
    for (std::uint32_t i = 0; i < frames + 4; ++i) {
        h.now += 40;  // two host frames per 80 ms video frame
        h.frame();
        if (times.empty() || times.back() != player.timeText()) times.push_back(player.timeText());
    }
    ASSERT_GE(times.size(), frames);
    EXPECT_EQ(times[0], "00:00.000");
    EXPECT_EQ(times[1], "00:00.080");
    // Frame i is shown at i * 80 ms, so with 30 frames the last one stands at 29 * 80 = 2320 ms.
    EXPECT_EQ(times[frames - 1], AVIPlayer::formatTime((frames - 1) * 80ull));
    EXPECT_EQ(times[frames], "00:00.000");
    EXPECT_EQ(player.timeLabel().textColor(), 0x0000FFu);
    // With the clock held, the newest frame's decode comes in and shows.
    for (int i = 0; i < 500 && (!player.picture() || player.pendingDecodes() > 0); ++i) {
        // Frames are decoded in the background. The host is run without moving the clock, so no
        // newer frame is asked for, and the short sleep gives the decoder time. The 500 rounds
        // keep a stuck decode from hanging the test.
        h.host->iterate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(player.picture(), nullptr);
    shot = h.host->captureFrame();
    // Samples the middle of the 480 x 360 picture and takes its green channel, which is 0xA0 in
    // the view's colour. JPEG is lossy, hence the margin of 12.
    EXPECT_NEAR(double((shot->getPixel(int(player.x()) + 240, int(player.y()) + 180) >> 8) & 255), 0xA0, 12);

    // Typed text lands in the message input.
    h.click(*v.postMessagePTI(), v.postMessagePTI()->inputWidth(), v.postMessagePTI()->inputHeight());
    h.type("my clip");
    EXPECT_EQ(v.fetchMessage(), "my clip");
    const std::shared_ptr<wk::Bytes> file = v.fetchBytes();
    ASSERT_NE(file, nullptr);
    wktest::TemporaryFolder dir;
    wktest::writeFile(dir / "clip.avi", file->vector());
    // The clip is half the view in each direction, 480 x 360 from 960 x 720. 25/2 is 12.5 frames
    // per second, the same 80 ms per frame as in the preview.
    EXPECT_EQ(wktest::probeVideo(dir / "clip.avi"), "mjpeg,480,360,25/2," + std::to_string(frames));
    EXPECT_EQ(wktest::decodeAllFrames(dir / "clip.avi").output, "");

    // 3. A photo, once the post has ended.
    h.game.gameSupport()->setSNSPostStatus("none");
    h.frame(2);
    h.photo().captureScreen(QorcoreTestAccess::tag());
    h.frame();
    shot = h.host->captureFrame();
    EXPECT_EQ(shot->getPixel(0, 0), GamePictureManager::BORDER_COLOR);
    const wk::TextBlock& score = *h.game.gameInfoManager()->scoreTextField();
    EXPECT_FALSE(score.visible());  // the overlay's own line is hidden while the level is blocked
    // "S:" is drawn in pink.
    EXPECT_GT(countNear(*shot, 4, 720 - int(score.height()) - 4, 4 + int(score.width()), 716, 0xF077F0, 60), 10);
    h.click(*h.photo().captureScreenBmpCloseBtn());
    h.frame();
    shot = h.host->captureFrame();
    // The corner shows the level itself again: the photo's border is gone, and so are the side
    // margins the recorder had.
    EXPECT_EQ(shot->getPixel(0, 0), kViewColour);
    EXPECT_FALSE(h.game.currentGameLevel()->bLevelBlocked());
    EXPECT_EQ(h.game.gameSupport()->getSNSPostStatus(), "none");
}

}  // namespace
