/*
 * Drives the video recorder through its button handlers and checks the view, the clips, the
 * encoder and the post screen after each action. A test opens the recorder, steps the stage to
 * collect frames on odd renders, stops, and then deletes, cancels or confirms. A confirmed video
 * moves to a preview, which ends by handing over the file's bytes or by closing. The post status
 * string acts as a lock shared with the photo screen: it names the medium in progress, or "none".
 * Frames play at 12.5 a second, 80 ms apiece, and the expected durations and limits follow from
 * that.
 */
#include "tests/game/CaptureTestSupport.h"

#include "avic/AVIEncoder.h"
#include "avic/AVIPlayer.h"
#include "game/GameInfoManager.h"
#include "platform/bytes/Bytes.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/stage/RepeatTimer.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "tests/avic/AviTestSupport.h"
#include "tests/platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

struct ViewRect {
    double x, y, w, h;
    // Compares doubles exactly. That works here because the expected positions are whole or half
    // pixels, which binary floating point holds without rounding.
    bool operator==(const ViewRect&) const = default;
};

ViewRect viewOf(GameLevel& l) { return {l.x(), l.y(), l.viewWidth(), l.viewHeight()}; }

// Lets a failed EXPECT_EQ print a readable view such as 896x672@64,48. It sits in the same
// namespace as ViewRect so that googletest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const ViewRect& r) {
    return os << r.w << "x" << r.h << "@" << r.x << "," << r.y;
}

TEST(GameVideoManagerZoom, StepsDownThroughTheTableAndRefitsAtTheEnd) {
    struct Case {
        int stageW, stageH;
        std::vector<std::pair<int, int>> sizes;  // at opening, then after each zoom step
    };
    // On 1024 by 768 each step takes off 128 by 96 until 512 by 384, the next stops at 480 by 360,
    // and the one after returns to the full stage. On 1280 by 720 the largest 4:3 view is 960 by
    // 720, so the recorder opens with that. The 500 by 700 stage is limited by its width and steps
    // by 32 by 24.
    const std::vector<Case> cases = {
        {1024, 768, {{896, 672}, {768, 576}, {640, 480}, {512, 384}, {480, 360}, {1024, 768}, {896, 672}}},
        {1280, 720, {{960, 720}, {832, 624}, {704, 528}, {576, 432}, {448, 336}, {960, 720}}},
        {1366, 768, {{1024, 768}, {896, 672}}},
        {500, 700, {{500, 375}, {468, 351}}},
    };
    for (const Case& c : cases) {
        CaptureRun g(c.stageW, c.stageH);
        g.video().recordScreen(QorcoreTestAccess::tag());
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const auto [w, h] = c.sizes[i];
            // The view is centred. On the 500 by 700 stage the opening view has y = (700 - 375) /
            // 2 = 162.5, so the division must be in floating point.
            const ViewRect expected{(c.stageW - w) / 2.0, (c.stageH - h) / 2.0, double(w), double(h)};
            EXPECT_EQ(viewOf(g.level()), expected) << c.stageW << "x" << c.stageH << " step " << i;
            EXPECT_EQ(g.video().lastLevelWidth(), std::uint32_t(w));
            // Integer division loses nothing here, since the width differences in the table are
            // even, for example (1366 - 1024) / 2 = 171.
            EXPECT_EQ(g.video().lastLevelX(), std::uint32_t((c.stageW - w) / 2));
            ASSERT_NE(g.video().captureScreenBitmapData(), nullptr);
            EXPECT_EQ(g.video().captureScreenBitmapData()->width(), w);
            EXPECT_EQ(g.video().captureScreenBitmapData()->height(), h);
            // Clicked after the checks, so entry 0 is the opening size and entry i is the size
            // after i clicks.
            g.video().onRecordZoomBtnClick();
        }
    }
}

TEST(GameVideoManagerRecord, TakesAFrameOnEveryOddRenderAndTracksClips) {
    CaptureRun g;
    GameVideoManager& v = g.video();
    v.recordScreen(QorcoreTestAccess::tag());
    EXPECT_EQ(g.status(), "video/avi");
    EXPECT_EQ(v.recordBtn()->label(), "rec.");
    EXPECT_FALSE(v.recordDeleteBtn()->visible());
    EXPECT_FALSE(v.recordOKBtn()->visible());
    EXPECT_EQ(v.statusHtml(),
              "<font color='#ffffff'>REC</font>\n<li><font color='#ffc0c0'>Video Duration:00:00.000</font></li>"
              "\n<li><font color='#00c0c0'>Clip* Duration:00:00.000</font></li>"
              "\n<li><font color='#ffffc0'>Clip* Sequence:0</font></li>");

    // A clip stopped before any odd render has no frames, and deleting it changes no frame.
    v.onRecordBtnClick();
    // The label ends in a semicolon while recording and in a full stop when stopped.
    EXPECT_EQ(v.recordBtn()->label(), "rec;");
    EXPECT_FALSE(v.recordDeleteBtn()->visible());
    EXPECT_NE(v.statusHtml().find("<font color='#ff0000'>REC</font>"), std::string::npos);
    v.onRecordBtnClick();
    // No stage step ran between the two clicks. The empty clip still counts in the sequence and
    // can be deleted, but with no frames in the video OK stays hidden.
    EXPECT_EQ(v.clipFrameCount_a(), std::vector<std::uint32_t>{0});
    EXPECT_NE(v.statusHtml().find("Clip* Sequence:1<"), std::string::npos);
    EXPECT_TRUE(v.recordDeleteBtn()->visible());
    EXPECT_FALSE(v.recordOKBtn()->visible());
    v.onRecordDeleteBtnClick();
    EXPECT_TRUE(v.clipFrameCount_a().empty());
    EXPECT_FALSE(v.recordDeleteBtn()->visible());

    // Ten renders give five frames, whatever parity the level's count had.
    v.onRecordBtnClick();
    const int start = g.level().renderCount();
    g.frames(10);
    int odd = 0;
    // Render numbers run from start to start + 9, and ten consecutive integers hold five odd ones.
    // The same parity test decides which renders give a frame.
    for (int r = start; r < start + 10; ++r) odd += r % 2;
    EXPECT_EQ(v.videoFrameCount(), std::uint32_t(odd));
    // The last counted frame may still wait for its copy to be read.
    EXPECT_EQ(v.aviEncoder()->totalFrames() + v.bFramePending(), std::uint32_t(odd));
    v.onRecordBtnClick();
    g.frames(6);  // not recording: nothing is taken
    EXPECT_EQ(v.videoFrameCount(), 5u);

    v.onRecordBtnClick();
    g.frames(4);
    v.onRecordBtnClick();
    // Stops one clip and starts the next with no step between them, so the boundary comes from the
    // clicks alone.
    v.onRecordBtnClick();
    g.frames(6);
    v.onRecordBtnClick();
    // Runs of 10, 4 and 6 renders give 5, 2 and 3 frames. That makes 10 frames or 800 ms for the
    // video, and 3 frames or 240 ms for the last clip.
    EXPECT_EQ(v.clipFrameCount_a(), (std::vector<std::uint32_t>{5, 2, 3}));
    EXPECT_EQ(v.videoFrameCount(), 10u);
    EXPECT_NE(v.statusHtml().find("Video Duration:00:00.800<"), std::string::npos);
    EXPECT_NE(v.statusHtml().find("Clip* Duration:00:00.240<"), std::string::npos);
    EXPECT_NE(v.statusHtml().find("Clip* Sequence:3<"), std::string::npos);
    EXPECT_TRUE(v.recordOKBtn()->visible());

    // Delete drops the newest clip, so 10 - 3 leaves 7 frames. The encoder must cut the same
    // frames, or the file would no longer match the clip list.
    v.onRecordDeleteBtnClick();
    EXPECT_EQ(v.clipFrameCount_a(), (std::vector<std::uint32_t>{5, 2}));
    EXPECT_EQ(v.videoFrameCount(), 7u);
    EXPECT_EQ(v.aviEncoder()->totalFrames(), 7u);
    v.onRecordDeleteBtnClick();
    v.onRecordDeleteBtnClick();
    EXPECT_EQ(v.videoFrameCount(), 0u);
    EXPECT_EQ(v.aviEncoder()->totalFrames(), 0u);
    EXPECT_FALSE(v.recordDeleteBtn()->visible());
    EXPECT_FALSE(v.recordOKBtn()->visible());
    // With the clips gone the buffer is back to its size without frames, so deleted pictures leave
    // no bytes behind.
    EXPECT_EQ(v.aviEncoder()->bytes()->size(), 2048u);
}

TEST(GameVideoManagerRecord, OkNeedsTwentyFiveFramesAndOpensALoopingPreview) {
    CaptureRun g;
    GameVideoManager& v = g.video();
    g.startRecording();
    // 24 frames last 1.92 seconds, just under the 2 second minimum. 25 frames last exactly 2
    // seconds and pass.
    g.recordUntil(24);
    v.onRecordBtnClick();
    ASSERT_EQ(v.videoFrameCount(), 24u);
    v.onRecordOKBtnClick();
    EXPECT_EQ(g.game.gameInfoManager()->messageTextField()->text(), "Please record at least 2 seconds!");
    EXPECT_TRUE(v.bRecorderShown());
    EXPECT_FALSE(v.bPostShown());
    // A refused OK must leave the encoder open, because the next click adds another clip to the
    // same video.
    EXPECT_FALSE(v.aviEncoder()->bFinished());

    v.onRecordBtnClick();
    g.recordUntil(25);
    EXPECT_EQ(v.videoFrameCount(), 25u);
    v.onRecordOKBtnClick();  // stops recording first
    EXPECT_FALSE(v.bRecording());
    EXPECT_FALSE(v.bRecorderShown());
    ASSERT_TRUE(v.bPostShown());
    EXPECT_EQ(g.log.count("pad.stop"), 1);
    EXPECT_EQ(g.game.support().sns().shows, 1);
    ASSERT_NE(v.postAVIPlayer(), nullptr);
    EXPECT_EQ(v.postAVIPlayer()->frameCount(), 25u);
    EXPECT_TRUE(v.postAVIPlayer()->timer().isRunning());
    EXPECT_EQ(v.postAVIPlayer()->x(), (640 - 480) / 2.0);
    // The level is seen as blocked once a frame has run after the post screen opens, so step
    // before checking.
    g.frames(1);
    EXPECT_TRUE(g.level().bLevelBlocked());
    // The post screen's children, bottom to top, above the level.
    const int n = g.game.numChildren();
    EXPECT_EQ(g.game.childAt(n - 1), v.postAVIPlayer());
    EXPECT_EQ(g.game.childAt(n - 2), v.postMessagePTI());
    EXPECT_EQ(g.game.childAt(n - 3), v.postCloseBtn());
}

TEST(GameVideoManagerRecord, StopsByItselfAtFiveMinutes) {
    // On a stage of the file's size, so frames go to the encoder unscaled.
    CaptureRun g(480, 360);
    GameVideoManager& v = g.video();
    g.startRecording();
    g.recordUntil(GameVideoManager::AVI_MAX_FRAME_COUNT);
    // Five minutes are 300 seconds, and 300 * 12.5 = 3750 frames. Reaching the limit does not
    // itself stop the recorder, which is why bRecording is still true here.
    EXPECT_EQ(v.videoFrameCount(), 3750u);
    EXPECT_TRUE(v.bRecording());
    g.frames(1);
    EXPECT_FALSE(v.bRecording());
    EXPECT_NE(v.statusHtml().find("Video Duration:05:00.000<"), std::string::npos);
    // Record starts no clip on a full video and stops again at the next render.
    v.onRecordBtnClick();
    EXPECT_TRUE(v.bRecording());
    EXPECT_EQ(v.clipFrameCount_a().size(), 1u);
    g.frames(2);
    EXPECT_FALSE(v.bRecording());
    EXPECT_EQ(v.videoFrameCount(), 3750u);
}

TEST(GameVideoManagerRecord, ResizeKeepsARememberedViewThatFitsAndZoomsOtherwise) {
    CaptureRun g(1024, 768);
    GameVideoManager& v = g.video();
    v.recordScreen(QorcoreTestAccess::tag());
    v.onRecordZoomBtnClick();  // 768 x 576
    // Kept to compare addresses: a resize that leaves the view's size alone must go on using the
    // same image.
    const wk::Image* bitmap = v.captureScreenBitmapData();
    g.stage.setSize(1200, 800);
    // The view keeps its size and is centred again: (1200 - 768) / 2 = 216 and (800 - 576) / 2 =
    // 112.
    EXPECT_EQ(viewOf(g.level()), (ViewRect{216, 112, 768, 576}));
    EXPECT_EQ(v.lastLevelX(), 216u);
    EXPECT_EQ(v.lastLevelY(), 112u);
    EXPECT_EQ(v.captureScreenBitmapData(), bitmap);
    // Smaller than the remembered view: a zoom step from the full stage, which is not 4:3.
    g.stage.setSize(700, 500);
    // A 768 wide view cannot fit in 700. The height of 500 allows at most 666 at 4:3, and 664 by
    // 498 is the next smaller view, centred at (18, 1).
    EXPECT_EQ(viewOf(g.level()), (ViewRect{18, 1, 664, 498}));
    EXPECT_EQ(v.lastLevelWidth(), 664u);
    EXPECT_EQ(v.lastLevelHeight(), 498u);
    EXPECT_EQ(v.captureScreenBitmapData()->width(), 664);
    // The recorder's controls follow the stage.
    EXPECT_EQ(v.recordOKBtn()->x(), 700 - 4 - v.recordOKBtn()->buttonWidth());
}

TEST(GameVideoManagerRecord, ALevelSwitchKeepsTheViewAndTheFramesComing) {
    CaptureRun g;
    GameVideoManager& v = g.video();
    g.startRecording();
    g.frames(6);
    const std::uint32_t before = v.videoFrameCount();
    const ViewRect rect = viewOf(g.level());
    // Used only to notice the switch by address. Do not dereference it after the switch, as the
    // old level may be gone.
    GameLevel* old = &g.level();
    ASSERT_TRUE(g.game.requestToBeCurrent(1));
    for (int i = 0; i < 10 && g.game.currentGameLevel() == old; ++i) g.frames(1);
    ASSERT_NE(g.game.currentGameLevel(), old);
    EXPECT_EQ(viewOf(g.level()), rect);
    EXPECT_GE(v.videoFrameCount(), before);
    // Taken after the switch, since the old level may still render and add frames while the
    // request is being served.
    const std::uint32_t atSwitch = v.videoFrameCount();
    // A frame counted in the old view's last render went into the file before the view went.
    EXPECT_FALSE(v.bFramePending());
    EXPECT_EQ(v.aviEncoder()->totalFrames(), atSwitch);
    ASSERT_EQ(g.level().renderCount(), 0);
    g.frames(6);  // renders 0 to 5 of the new level: frames at 1, 3 and 5
    EXPECT_EQ(v.videoFrameCount(), atSwitch + 3);
    EXPECT_EQ(v.aviEncoder()->totalFrames() + v.bFramePending(), atSwitch + 3);
    EXPECT_TRUE(v.bRecording());
}

TEST(GameVideoManagerRecord, CancelStopsAtOnceAndReleasesTheLock) {
    CaptureRun g;
    GameVideoManager& v = g.video();
    g.startRecording();
    g.frames(3);
    // Snapshots are queued on alternate renders, so one more step may be needed. Cancel has to be
    // tested with a copy in flight, otherwise the checks below would prove nothing.
    if (!g.level().renderer().packedSnapshotQueued()) g.frames(1);
    ASSERT_TRUE(g.level().renderer().packedSnapshotQueued());
    v.onRecordCancelBtnClick();
    EXPECT_FALSE(v.bRecording());
    EXPECT_FALSE(v.bRecorderShown());
    EXPECT_EQ(v.aviEncoder(), nullptr);
    EXPECT_EQ(v.captureScreenBitmapData(), nullptr);
    EXPECT_FALSE(g.level().renderer().packedSnapshotQueued());
    EXPECT_FALSE(g.level().renderer().packedSnapshot().pending());
    EXPECT_FALSE(v.bFramePending());
    EXPECT_EQ(viewOf(g.level()), (ViewRect{0, 0, 640, 480}));
    EXPECT_EQ(g.status(), "none");
    // Further renders must add nothing, neither new frames nor the copy dropped by the cancel.
    g.frames(4);
    EXPECT_EQ(v.videoFrameCount(), 0u);
    // The photo screen can open now.
    g.photo().captureScreen(QorcoreTestAccess::tag());
    EXPECT_EQ(g.status(), "image/jpeg");
}

TEST(GameVideoManagerPost, FetchBytesGivesAFileTheToolsReadAndKeepsTheLockAndTheMessage) {
    CaptureRun g;
    GameVideoManager& v = g.video();
    g.startRecording();
    g.recordUntil(30);
    v.onRecordOKBtnClick();
    ASSERT_TRUE(v.bPostShown());
    v.postMessagePTI()->setText("my video");
    g.frames(2);
    EXPECT_EQ(v.fetchMessage(), "my video");
    // Fetching closes the preview and restores the full view but leaves the status at "video/avi",
    // because the post itself is still under way.
    const std::shared_ptr<wk::Bytes> file = v.fetchBytes();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(v.bPostShown());
    EXPECT_EQ(v.postAVIPlayer(), nullptr);
    EXPECT_EQ(g.status(), "video/avi");
    EXPECT_EQ(g.game.support().sns().hides, 1);
    EXPECT_EQ(viewOf(g.level()), (ViewRect{0, 0, 640, 480}));
    // In an AVI that opens with its header list, offset 48 holds the main header's total frame
    // count: 12 + 12 + 8 bytes of chunk headers, then 16 bytes of earlier fields.
    EXPECT_EQ(wktest::u32At(file->vector(), 48), 30u);

    wktest::TemporaryFolder dir;
    wktest::writeFile(dir / "posted.avi", file->vector());
    // An outside tool must agree on codec, size, rate and frame count. The rate 25/2 is 12.5
    // frames a second.
    EXPECT_EQ(wktest::probeVideo(dir / "posted.avi"), "mjpeg,480,360,25/2,30");

    // The lock stays with the post; once it ends, the next video keeps the message.
    v.recordScreen(QorcoreTestAccess::tag());
    EXPECT_FALSE(v.bRecorderShown());
    g.game.gameSupport()->setSNSPostStatus("none");
    g.startRecording();
    g.recordUntil(25);
    v.onRecordOKBtnClick();
    EXPECT_EQ(v.postMessagePTI()->text(), "my video");
    // Closing without a post frees the lock by itself, unlike fetchBytes, which leaves that to the
    // end of the post.
    v.onPostCloseBtnClick();
    EXPECT_EQ(g.status(), "none");
    EXPECT_FALSE(v.bPostShown());
    g.frames(1);
    EXPECT_FALSE(g.level().bLevelBlocked());
}

TEST(GameVideoManagerPost, RefusesToOpenWhileThePhotoIsShown) {
    CaptureRun g;
    g.photo().captureScreen(QorcoreTestAccess::tag());
    g.video().recordScreen(QorcoreTestAccess::tag());
    EXPECT_FALSE(g.video().bRecorderShown());
    // The photo screen holds the lock, so the refused request shows a message and must not change
    // the status.
    EXPECT_EQ(g.game.gameInfoManager()->messageTextField()->text(), "Now busy of posting,please wait...");
    EXPECT_EQ(g.status(), "image/jpeg");
}

}  // namespace
