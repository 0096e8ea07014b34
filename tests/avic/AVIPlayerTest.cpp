/*
 * Plays small generated videos against a decode service that answers when the test says so. Calls
 * to playNextFrame stand in for timer ticks: a tick requests a decode of the next chunk and sets
 * the time label, and the picture changes once the answer comes. This lets the tests reorder
 * answers, loop past the last frame, and take the player off the display with requests still open.
 */
#include "avic/AVIPlayer.h"

#include <gtest/gtest.h>

#include "avic/AVIEncoder.h"
#include "avic/AviTestSupport.h"
#include "avic/FakeDecodeService.h"
#include "platform/display/DisplayRoot.h"
#include "platform/display/Image2D.h"
#include "platform/display/TextBlock.h"
#include "platform/stage/RepeatTimer.h"

namespace {

// A finished file of small frames, frame i filled with colour (i * 40) in red.
std::shared_ptr<wk::Bytes> smallVideo(std::uint32_t frames) {
    AVIEncoder enc(16, 12, 2, 25, 80);
    wk::Image frame(16, 12, false);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The red value identifies a frame when it is read back, as long as few are used: frame 6
        // gives 240, but frame 7 wraps from 280 to 24.
        frame.fillRect(frame.rect(), 0xFF000000u | (((i * 40) & 0xFF) << 16));
        enc.addFrame(frame);
    }
    enc.finish();
    return enc.bytes();
}

// With no picture yet it returns a value outside 0 to 255, so it can't be taken for a shown
// colour.
std::uint32_t shownRed(const AVIPlayer& player) {
    return player.picture() ? (player.picture()->image()->getPixel(8, 6) >> 16) & 0xFF : 0xFFFFFFFFu;
}

TEST(AVIPlayer, ReadsTheHeaderAndLabelsEachFrameByItsTime) {
    struct Case {
        std::uint32_t frames;
        std::uint32_t tickTo;
        const char* label;
    };
    // The label is the start time of the frame just requested, so tick k gives (k - 1) * 80 ms:
    // tick 14 gives 1040, and tick 3750 gives 299920, or 04:59.920.
    for (const Case& c : {Case{25, 1, "00:00.000"}, Case{25, 14, "00:01.040"}, Case{25, 25, "00:01.920"},
                          Case{3750, 3750, "04:59.920"}}) {
        wktest::FakeDecodeService decoder;
        AVIPlayer player(smallVideo(c.frames), decoder);
        EXPECT_EQ(player.frameInterval(), 80);
        EXPECT_EQ(player.frameCount(), c.frames);
        EXPECT_EQ(player.timeText(), "00:00.000");
        EXPECT_EQ(player.timeLabel().textColor(), 0x0000FFu);
        for (std::uint32_t i = 0; i < c.tickTo; ++i) player.playNextFrame();
        EXPECT_EQ(player.timeText(), c.label) << c.frames << " frames, tick " << c.tickTo;
        EXPECT_EQ(player.timeLabel().text(), c.label);
    }
}

TEST(AVIPlayer, LoopsBackToTheFirstFrameChunk) {
    wktest::FakeDecodeService decoder;
    AVIPlayer player(smallVideo(25), decoder);
    player.playNextFrame();
    // The requests are left unanswered on purpose, since the service drops a request's bytes when
    // it is answered.
    const std::vector<std::uint8_t> first = decoder.bytesOf(decoder.lastTicket());
    for (int i = 1; i < 25; ++i) player.playNextFrame();
    EXPECT_EQ(player.nextFrameIndex(), 25u);
    player.playNextFrame();
    EXPECT_EQ(player.timeText(), "00:00.000");
    EXPECT_EQ(player.nextFrameIndex(), 1u);
    EXPECT_EQ(decoder.bytesOf(decoder.lastTicket()), first);
    // The read position rests on the next frame's size field.
    EXPECT_EQ(player.bytes()->position(), 2052u + 8 + first.size() + (first.size() & 1u));
}

TEST(AVIPlayer, ShowsOnlyTheNewestRequestedFrameWhateverOrderDecodesComeIn) {
    wktest::FakeDecodeService decoder;
    AVIPlayer player(smallVideo(25), decoder);
    player.playNextFrame();  // frame 0, ticket 1
    player.playNextFrame();  // frame 1, ticket 2
    ASSERT_TRUE(decoder.answer(2));
    EXPECT_EQ(shownRed(player), 40u);
    ASSERT_TRUE(decoder.answer(1));  // stale: frame 0 after frame 1 was requested
    EXPECT_EQ(shownRed(player), 40u);
    EXPECT_EQ(player.pendingDecodes(), 0u);

    player.playNextFrame();  // frame 2, ticket 3
    player.playNextFrame();  // frame 3, ticket 4
    ASSERT_TRUE(decoder.answer(3));  // frame 2 arrives while 3 is newest: dropped
    EXPECT_EQ(shownRed(player), 40u);
    ASSERT_TRUE(decoder.answer(4));
    EXPECT_EQ(shownRed(player), 120u);
    // The picture sits under the label, at the origin.
    ASSERT_EQ(player.numChildren(), 2);
    EXPECT_EQ(player.childAt(0), player.picture());
    EXPECT_EQ(player.childAt(1), &player.timeLabel());
    EXPECT_EQ(player.picture()->x(), 0);
}

TEST(AVIPlayer, PlaysOnlyWhileOnTheDisplayAndLetsGoWhenTakenOff) {
    wktest::FakeDecodeService decoder;
    const std::shared_ptr<wk::Bytes> file = smallVideo(25);
    AVIPlayer player(file, decoder);
    EXPECT_FALSE(player.timer().isRunning());
    wk::DisplayRoot root;
    root.addChild(player);
    EXPECT_TRUE(player.timer().isRunning());
    EXPECT_EQ(player.timer().periodMs(), 80);
    // Two requests are left open so that the removal has something to cancel.
    player.playNextFrame();
    player.playNextFrame();
    root.removeChild(player);
    EXPECT_FALSE(player.timer().isRunning());
    EXPECT_EQ(decoder.pending(), 0u);
    EXPECT_EQ(player.bytes(), nullptr);
    // The test's own pointer is the last one, which shows that the player has released the file.
    EXPECT_EQ(file.use_count(), 1);
    player.playNextFrame();  // ended for good
    EXPECT_EQ(decoder.pending(), 0u);
    // Coming back to the display must not restart a player that has ended.
    root.addChild(player);
    EXPECT_FALSE(player.timer().isRunning());
}

}  // namespace
