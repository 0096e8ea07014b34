/*
 * Feeds sentences to a speech banner, ticks it by hand and reads back its rate, clip time, sprite
 * and bitmap. A number in braces is a speed whose inverse becomes the rate, and the rate stretches
 * the whole timeline: at rate 1 the text slides in for 4000 ms and the banner is done at 8000 ms.
 * A tick is worth 40 ms, so 25 ticks make one second. The tests call the banner directly and don't
 * step the level, which would tick it a second time through the cube.
 */
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"

#include "animators/GameUVAnimator.h"
#include "platform/image/Image.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "tests/obj/player/script/ScriptWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BannerFixture : ::testing::Test {
    ScriptWorld w;
    ScriptPlayerTestCube& cube = w.cube("speaker", {0, 0, 0});
    ScriptPlayerSayWordsHandler& banner = cube.banner();

    // The last three numbers are the sprite's position relative to the mesh, here 64 up.
    void say(const std::string& words) { banner.notifySayOut(words, cube.mesh(), -1, 0, 64, 0); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) banner.actOnTimeTick();
    }
    bool shown() const { return banner.saySprite3D()->visible(); }
    double offsetU() const { return banner.saySprite3D()->materialSetting()->uvTransform.offsetU; }
    // Columns of the banner's bitmap that hold any ink: [first, last].
    std::pair<int, int> inkColumns() const {
        const wk::Image& b = *banner.bitmap();
        int first = -1, last = -1;
        // Columns run left to right, so the first hit is kept and the last one overwritten. The
        // top byte of a pixel is its alpha; a bitmap with no ink gives {-1, -1}.
        for (int x = 0; x < b.width(); ++x)
            for (int y = 0; y < b.height(); ++y)
                if (b.getPixel32(x, y) >> 24) {
                    if (first < 0) first = x;
                    last = x;
                }
        return {first, last};
    }
};

// Speed 2 gives rate 0.5: in until 2000 ms, out at 4000 ms. bSpeaking covers the slide-in alone,
// so it is already false while the text holds. The end is noticed one tick late: at 4000 ms the
// sprite is still visible, and the next tick hides it and clears the words.
TEST_F(BannerFixture, SpeedTwoSlidesInForTwoSecondsHoldsAndHidesAtFour) {
    EXPECT_FALSE(banner.bSpeaking());  // nothing said yet
    EXPECT_FALSE(shown());
    say("Hello there{2}");
    EXPECT_EQ(banner.rate(), 0.5);
    EXPECT_EQ(banner.getSayingWords(), "Hello there");
    EXPECT_TRUE(shown());
    EXPECT_EQ(banner.saySprite3D()->parent(), cube.mesh());
    EXPECT_EQ(banner.saySprite3D()->parentMode(), wk::ParentMode::PositionRotation);
    EXPECT_EQ(banner.saySprite3D()->position(), glm::dvec3(0, 64, 0));
    EXPECT_EQ(banner.saySprite3D()->scale(), glm::dvec3(128, 8, 128));
    EXPECT_EQ(offsetU(), -1);  // the text waits right of the strip

    ticks(25);
    EXPECT_NEAR(offsetU(), -0.5, 1e-12);
    ticks(24);
    EXPECT_TRUE(banner.bSpeaking());  // 1960 ms
    ticks(1);
    EXPECT_FALSE(banner.bSpeaking());  // 2000 ms
    EXPECT_EQ(offsetU(), 0);
    ticks(37);  // 3480: still holding
    EXPECT_EQ(offsetU(), 0);
    ticks(13);  // 4000: slid out to the left
    EXPECT_EQ(offsetU(), 1);
    EXPECT_TRUE(shown());
    EXPECT_GT(banner.saySprite3D()->scale().x, 128 * 2.6);  // it stretched all the while
    ticks(1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(banner.getSayingWords(), "");
    EXPECT_FALSE(banner.bSpeaking());
}

// Brace groups are cut from the text even when they mean nothing to the banner. The last number
// wins, so {2} and {4} give 1/4, and 0 falls back to rate 1 instead of dividing. A stray closing
// brace leaves the whole sentence as it is. All cases share one banner, so each sentence must also
// reset the rate and cycle of the one before.
TEST_F(BannerFixture, SpeedNumbersInBracesSetTheRate) {
    struct Case {
        const char* words;
        double rate;
        bool cycle;
        const char* text;
    } cases[] = {
        {"{0}plain", 1, false, "plain"},
        {"{2} fast {4}", 0.25, false, " fast "},
        {"slow {0.5}", 2, false, "slow "},
        {"{-2}back", -0.5, false, "back"},
        {"{auto-cycle}{hook hotkey(c)}", 1, true, ""},
        {"a } stray {2} brace", 1, false, "a } stray {2} brace"},
        {"{ 3 }x", 1.0 / 3, false, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        say(c.words);
        EXPECT_DOUBLE_EQ(banner.rate(), c.rate);
        EXPECT_EQ(banner.bCycle(), c.cycle);
        EXPECT_EQ(banner.getSayingWords(), c.text);
    }
}

// A negative rate puts the end before time 0, so the first tick is already past it. With
// auto-cycle each tick restarts the clip, which is why the time stays at 0 and the sprite stays
// visible.
TEST_F(BannerFixture, ANegativeSpeedNeverSpeaksAndEndsOrRestartsAtOnce) {
    say("{-2}oops");
    EXPECT_FALSE(banner.bSpeaking());
    ticks(1);
    EXPECT_FALSE(shown());

    say("{auto-cycle}{-2}again");
    for (int i = 0; i < 5; ++i) {
        ticks(1);
        EXPECT_TRUE(shown());
        EXPECT_EQ(banner.clipTime(), 0);
        EXPECT_FALSE(banner.bSpeaking());
    }
}

TEST_F(BannerFixture, AutoCycleRunsTheWordsAgainUntilOthersReplaceThem) {
    say("{auto-cycle}{4}again");  // 2000 ms a round
    ticks(50);
    EXPECT_EQ(banner.clipTime(), 2000);
    // The stretch has to be undone on restart, or each round would begin wider than the last.
    EXPECT_GT(banner.saySprite3D()->scale().x, 128);
    ticks(1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(banner.clipTime(), 0);
    EXPECT_EQ(banner.saySprite3D()->scale().x, 128);
    EXPECT_EQ(banner.saySprite3D()->scale().y, 8);
    EXPECT_TRUE(banner.bSpeaking());
    EXPECT_EQ(banner.getSayingWords(), "again");
    ticks(20);
    say("new words");
    EXPECT_EQ(banner.clipTime(), 0);
    EXPECT_FALSE(banner.bCycle());
    EXPECT_EQ(banner.getSayingWords(), "new words");
}

TEST_F(BannerFixture, LongTextsShrinkToFitAndShortOnesKeepTheirSizeCentred) {
    // A short text is only held to the strip's 28-pixel height, never widened.
    say("Hello there");
    const double shortScale = banner.textScale();
    EXPECT_LE(shortScale, 1);
    say("Hi");
    // Equal scales for two texts of different length show that height, not width, sets the size of
    // short ones.
    EXPECT_EQ(banner.textScale(), shortScale);
    const auto [first, last] = inkColumns();
    ASSERT_GE(first, 0);
    EXPECT_NEAR((first + last) / 2.0, 256, 3);

    say(std::string(120, 'W'));
    EXPECT_LT(banner.textScale(), shortScale);
    const auto [lf, ll] = inkColumns();
    EXPECT_GE(lf, 1);
    EXPECT_LE(ll, 510);
    EXPECT_GT(ll - lf, 480);

    // Coming after the long text, this also shows that the old ink is wiped.
    say("{2}");  // options only: an empty strip
    EXPECT_EQ(inkColumns().first, -1);
    EXPECT_TRUE(shown());
}

// At rate 0.5 speaker a is 400 ms into a 2000 ms slide-in, while b at rate 1 finishes its 4000 ms
// one. A rate, clock or sprite shared between banners would change a's values.
TEST(SpeechBanners, TwoSpeakersKeepTheirOwnBanners) {
    ScriptWorld w;
    ScriptPlayerTestCube& a = w.cube("a", {0, 0, 0});
    ScriptPlayerTestCube& b = w.cube("b", {100, 0, 0});
    a.banner().notifySayOut("{2}first", a.mesh());
    for (int i = 0; i < 10; ++i) a.banner().actOnTimeTick();
    b.banner().notifySayOut("second", b.mesh());
    EXPECT_EQ(a.banner().getSayingWords(), "first");
    EXPECT_EQ(a.banner().rate(), 0.5);
    EXPECT_EQ(a.banner().clipTime(), 400);
    EXPECT_EQ(b.banner().rate(), 1);
    EXPECT_EQ(b.banner().clipTime(), 0);
    EXPECT_NE(a.banner().saySprite3D(), b.banner().saySprite3D());
    EXPECT_EQ(b.banner().saySprite3D()->parent(), b.mesh());
    for (int i = 0; i < 100; ++i) b.banner().actOnTimeTick();
    EXPECT_FALSE(b.banner().bSpeaking());
    EXPECT_EQ(a.banner().clipTime(), 400);  // b's ticks leave a alone
    EXPECT_TRUE(a.banner().bSpeaking());
}

}  // namespace
