/*
 * Checks the hints, line tables and plot of the level sentences. The plot tests share one path: a
 * Driver sets the level time in steps of 40 ms and calls sessionTT(), which opens the plot once
 * the tutorial time has passed and the first speaker is present, then has each line said after a
 * wait and offers the next. autoSayLevelTime() is 0 until the opening and then holds the level
 * time of the opening or of the last line said, from which the next wait runs. Tests that need no
 * tutorial set tutorialTime to 0 before the first tick.
 */
#include "tests/level/common/LevelWorld.h"

#include "bench/animation/AllocationCount.h"

#include "level/childhood/LevelSentenceChildhood_en.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "level/common/GameLevelSentence.h"
#include "level/gallery/LevelSentenceGallery_en.h"
#include "level/school/LevelSentenceSchool_en.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using leveltest::LevelWorld;

// A window is open after its lower bound and up to and including its upper one: the second hint is
// absent at 10000, present at 10040 and still there at 15000. Touch decides the end of the
// tutorial: a touch device gets its farewell at 60000, the others get the key chart from 60040 to
// 80000 and the farewell at 85000.
TEST(GameLevelSentenceTest, TutorialWindowsByTimeAndDevice) {
    const std::string first = "Click the character for several times to [attach]/[detach] control,\nand notice his/her name tag";
    const std::string second = "Drag his/her hands or other parts to pose,\nthen click his/her name tag to reset";
    const std::string third = "Click on somewhere to move,\nand notice that viewpoint will follow while [attach] than [detach]";
    const std::string fourth = "Drag horizontally/vertically/obliquely to adjust viewpoint";
    const std::string chart = GameLevelSentence::KEY_CHART;
    struct Case {
        int t;
        bool bTouch;
        std::string text;  // empty: nothing shown
        // Compared only when a hint is returned; rows without text carry 0 as a filler.
        int displayTime;
    };
    const Case cases[] = {
        {0, false, "", 0},           {40, false, first, 5000},      {5000, true, first, 5000},
        {5040, false, "", 0},        {10000, false, "", 0},         {10040, false, second, 5000},
        {15000, true, second, 5000}, {25040, false, third, 5000},   {30040, false, "", 0},
        {45040, true, fourth, 5000}, {50000, false, fourth, 5000},  {50040, false, "", 0},
        {40000, false, "", 0},       {60000, false, "", 0},         {60000, true, "Have fun!", 5000},
        {60040, true, "", 0},        {60040, false, chart, 10000},  {80000, false, chart, 10000},
        {80040, false, "", 0},       {85000, false, "Have fun!", 5000}, {85000, true, "", 0},
        {85040, false, "", 0},
    };
    for (const Case& c : cases) {
        int displayTime = 0;
        const char* hint = GameLevelSentence::tutorialHint(c.t, c.bTouch, displayTime);
        // A null hint is turned into an empty string, because a std::string must not be built from
        // a null pointer.
        EXPECT_EQ(hint ? std::string(hint) : std::string(), c.text) << c.t << " touch " << c.bTouch;
        if (hint) {
            EXPECT_EQ(displayTime, c.displayTime) << c.t;
        }
    }
}

TEST(GameLevelSentenceTest, KeyChartIsTheExactText) {
    EXPECT_STREQ(GameLevelSentence::KEY_CHART,
                 "          Try   Keys       \n      <font color='#00ff00'>W</font>    <font color='#ff00ff'>R   U</font>"
                 "    <font color='#00ffff'>I</font>     \n   <font color='#00ff00'>A  S  D       J</font>  <font "
                 "color='#00ffff'>K</font>  <font color='#00ff00'>L</font>  \n           <font color='#ffff00'>C   "
                 "N</font>          \n");
}

TEST(GameLevelSentenceTest, TutorialTimeFollowsTouchSupport) {
    LevelWorld w;
    // The tutorial time is a member set while the object is built, so each check builds a new one
    // after the device is set. Both values are the farewell's time plus its 5000 ms on display:
    // 85000 + 5000 without touch, 60000 + 5000 with it.
    EXPECT_EQ(LevelSentenceGallery_en(&w.level()).tutorialTime, 90000);
    wk::Device::setTouch(true);
    EXPECT_EQ(LevelSentenceGallery_en(&w.level()).tutorialTime, 65000);
    // The touch flag is shared by the whole process, so it is put back for the tests that follow.
    wk::Device::setTouch(false);
}

TEST(GameLevelSentenceTest, TutorialShowsTheWindowHintAgainAfterTheClockWentBack) {
    LevelWorld w;
    LevelSentenceGallery_en s(&w.level());
    w.level().setLevelTimeForTest(10040);
    s.tutorialTT();
    EXPECT_EQ(w.message(), "Drag his/her hands or other parts to pose,\nthen click his/her name tag to reset");
    w.info().setRenderDialog("other");
    // No hint is due at 20000, so the tick leaves the foreign dialog alone. At 12000 the clock is
    // inside the second window again and the hint returns: the choice follows the clock, not a
    // record of hints already shown.
    w.level().setLevelTimeForTest(20000);
    s.tutorialTT();
    EXPECT_EQ(w.message(), "other");
    w.level().setLevelTimeForTest(12000);
    s.tutorialTT();
    EXPECT_EQ(w.message(), "Drag his/her hands or other parts to pose,\nthen click his/her name tag to reset");
}

// The lines are plain sentences: unique within their table, no keyword or hook brackets, and
// every node belongs to exactly one speaker.
TEST(GameLevelSentenceTest, TablesArePlainUniqueAndFullyOwned) {
    LevelWorld w;
    struct Table {
        const std::vector<std::string>& speakers;
        const std::vector<std::string>& lines;
        std::size_t count;
    };
    const Table tables[] = {
        {LevelSentenceGallery_en::speakers(), LevelSentenceGallery_en::lines(), 3},
        {LevelSentenceChildhood_en::speakers(), LevelSentenceChildhood_en::lines(), 11},
        {LevelSentenceSchool_en::speakers(), LevelSentenceSchool_en::lines(), 2},
    };
    for (const Table& t : tables) {
        ASSERT_EQ(t.lines.size(), t.count);
        for (std::size_t i = 0; i < t.lines.size(); ++i) {
            EXPECT_EQ(t.lines[i].find_first_of("[{"), std::string::npos) << t.lines[i];
            EXPECT_FALSE(t.lines[i].empty());
            // A line finds itself, so a count of 1 means it has no twin. The plot tests look
            // offers up by their text, which two equal lines would blur.
            EXPECT_EQ(std::count(t.lines.begin(), t.lines.end(), t.lines[i]), 1) << t.lines[i];
        }
    }
    EXPECT_EQ(LevelSentenceChildhood_en::speakers(), (std::vector<std::string>{"Andy", "Mike", "Kate"}));
    EXPECT_EQ(LevelSentenceGallery_en::speakers(), (std::vector<std::string>{"Jack"}));
    EXPECT_EQ(LevelSentenceSchool_en::speakers(), (std::vector<std::string>{"Lily"}));
}

// Ticks the table's driver at level times 40, 80, ... up to `until`.
struct Driver {
    // The time is kept between calls, so runTo() takes an absolute level time: runTo(400) and then
    // runTo(440) adds one tick. A new Driver starts from 0 and so turns the level's clock back.
    LevelWorld& w;
    GameLevelSentence& s;
    int t = 0;
    void runTo(int until) {
        while (t < until) {
            t += 40;
            w.level().setLevelTimeForTest(t);
            s.sessionTT();
        }
    }
};

// A human without a list gives an empty vector, so front() on the result needs an offer to have
// been made first.
std::vector<std::string> refs(HumanPlayer& h) { return h.getReferenceSentence_v().value_or(std::vector<std::string>{}); }
bool offers(HumanPlayer& h, const std::string& line) {
    const auto r = refs(h);
    return std::find(r.begin(), r.end(), line) != r.end();
}

TEST(GameLevelSentenceTest, ThePlotOpensOnTheFirstTickAndSaysALineEvery201Ticks) {
    LevelWorld w;
    auto& andy = w.human("Andy");
    auto& mike = w.human("Mike");
    auto& kate = w.human("Kate");
    LevelSentenceChildhood_en s(&w.level());
    s.tutorialTime = 0;
    const auto& lines = LevelSentenceChildhood_en::lines();
    Driver d{w, s};

    d.runTo(40);
    EXPECT_EQ(s.autoSayLevelTime(), 40);
    // The offered line stands at the front of the speaker's list, and only the speaker of the
    // current node gets it.
    EXPECT_EQ(refs(mike).front(), lines[0]);
    EXPECT_FALSE(offers(andy, lines[1]));
    EXPECT_FALSE(offers(kate, lines[0]));

    // The wait must be longer than 8000 ms. After the opening at 40, the tick at 8040 is exactly
    // 8000 later and says nothing; the next one, at 8080, is the 201st and speaks.
    d.runTo(40 + 8000);  // exactly 8000 ms later: not yet
    EXPECT_EQ(s.plotNode(), 0);
    EXPECT_EQ(mike.getSayingWords(), "");
    d.runTo(40 + 201 * 40);
    EXPECT_EQ(s.plotNode(), 1);
    EXPECT_EQ(mike.getSayingWords(), lines[0]);
    // The tick that says a line also offers the following one to its speaker.
    EXPECT_EQ(refs(andy).front(), lines[1]);
    EXPECT_TRUE(offers(mike, lines[0]));  // kept until Mike has a new line

    // The player saying Mike's old line again does not move the plot.
    const std::string again = lines[0];
    mike.handleWords(&again);
    // Mike's line came at 8080, so 16080 is again exactly 8000 ms later and still too early; Andy
    // speaks at 16120.
    d.runTo(40 + 2 * 201 * 40 - 40);
    EXPECT_EQ(s.plotNode(), 1);
    d.runTo(40 + 2 * 201 * 40);
    EXPECT_EQ(s.plotNode(), 2);
    EXPECT_EQ(andy.getSayingWords(), lines[1]);
    EXPECT_EQ(refs(mike).front(), lines[2]);
}

TEST(GameLevelSentenceTest, AMissingSpeakerStallsThePlotAndNothingOpensWithoutSpeakers) {
    LevelWorld w;
    LevelSentenceChildhood_en s(&w.level());
    s.tutorialTime = 0;
    Driver d{w, s};
    d.runTo(400);
    EXPECT_EQ(s.autoSayLevelTime(), 0);  // nobody there to offer to: tried again each tick

    // The plot opens on the first tick with Mike present, and the wait runs from that tick: opened
    // at 440, his line is said at 8480.
    w.human("Mike");
    d.runTo(440);
    EXPECT_EQ(s.autoSayLevelTime(), 440);
    d.runTo(440 + 201 * 40);
    EXPECT_EQ(s.plotNode(), 1);  // Andy's line is next, and there is no Andy
    // Nine more waits go by without a skip: the plot stays at the absent speaker's node.
    d.runTo(440 + 10 * 201 * 40);
    EXPECT_EQ(s.plotNode(), 1);
}

TEST(GameLevelSentenceTest, SilenceAfterTheLastLine) {
    LevelWorld w;
    auto& lily = w.human("Lily");
    LevelSentenceSchool_en s(&w.level());
    s.tutorialTime = 0;
    const auto& lines = LevelSentenceSchool_en::lines();
    Driver d{w, s};
    d.runTo(40 + 2 * 201 * 40);
    // Both lines are Lily's, said at 8080 and 16120. Node 2 is one past the last index, which
    // marks the end of the plot.
    EXPECT_EQ(s.plotNode(), 2);
    EXPECT_EQ(lily.getSayingWords(), lines[1]);
    d.runTo(40 + 6 * 201 * 40);
    EXPECT_EQ(s.plotNode(), 2);
    EXPECT_EQ(s.autoSayLevelTime(), 40 + 2 * 201 * 40);
    EXPECT_EQ(refs(lily).front(), lines[1]);  // the last offer stays
}

TEST(GameLevelSentenceTest, TheGalleryPlotFollowsTheTutorialTime) {
    LevelWorld w;
    auto& jack = w.human("Jack");
    LevelSentenceGallery_en s(&w.level());
    Driver d{w, s};
    // Without touch the tutorial lasts 90000 ms, and the opening needs a time beyond that, so it
    // comes one tick later, at 90040.
    d.runTo(90000);
    EXPECT_EQ(s.autoSayLevelTime(), 0);
    EXPECT_FALSE(offers(jack, LevelSentenceGallery_en::lines()[0]));
    d.runTo(90040);
    EXPECT_EQ(s.autoSayLevelTime(), 90040);
    EXPECT_TRUE(offers(jack, LevelSentenceGallery_en::lines()[0]));
}

// The driver runs on every tick: once warm, neither a stalled opening (its speakers missing, the
// offers asked for every tick) nor the tutorial's ticks before the opening allocate anything.
TEST(GameLevelSentenceTest, TheDriversTicksAllocateNothingOnceWarm) {
    LevelWorld w;
    LevelSentenceChildhood_en stalled(&w.level());
    stalled.tutorialTime = 0;
    Driver d{w, stalled};
    // Ten ticks of warming up, so that one-time allocations fall before the count is taken; the 90
    // ticks up to 4000 are then measured.
    d.runTo(400);
    long long before = allocationCount();
    d.runTo(4000);
    EXPECT_EQ(allocationCount() - before, 0) << "a stalled opening";
    // Still 0, so every measured tick did try the opening and fail.
    EXPECT_EQ(stalled.autoSayLevelTime(), 0);

    auto& jack = w.human("Jack");
    LevelSentenceGallery_en tutorial(&w.level());
    Driver t{w, tutorial};
    // The measured stretch from 8440 to 12000 includes 10040, where the second hint first appears,
    // so showing a hint is covered as well.
    t.runTo(8400);
    before = allocationCount();
    t.runTo(12000);
    EXPECT_EQ(allocationCount() - before, 0) << "the tutorial's ticks";
    EXPECT_EQ(tutorial.plotNode(), 0);

    // After the opening, a present speaker that holds another line but not this one: searched
    // every tick.
    LevelSentenceGallery_en opened(&w.level());
    opened.tutorialTime = 0;
    Driver o{w, opened};
    o.runTo(40);
    ASSERT_GT(opened.autoSayLevelTime(), 0);
    // Too long for the string's inner buffer in the common libraries, so a copy made during the
    // search would show up as an allocation.
    const std::vector<std::string> other = {"A line of some other table, long enough to be stored apart."};
    jack.populateSentence(&other);
    // The line falls due at 8080, so by 8400 each tick is one that looks for it in Jack's list
    // without success.
    o.runTo(8400);
    before = allocationCount();
    o.runTo(12000);
    EXPECT_EQ(allocationCount() - before, 0) << "a present speaker without the line";
    EXPECT_EQ(opened.plotNode(), 0);
}

// The speaker holds its offered lines and "[act]" with each of its custom clips' names, as its
// reference list does; nothing else.
TEST(GameLevelSentenceTest, HoldingAReferenceSentenceAgreesWithTheList) {
    LevelWorld w;
    auto& jack = w.human("Jack");
    const std::vector<std::string> offered = {"Hello there.", "Good bye."};
    jack.populateSentence(&offered);
    IHumanPlayerInputHandler& input = *jack.humanPlayerInputHandler();
    const std::vector<std::string> list = input.getReferenceSentence_v();
    for (const std::string& line : list) EXPECT_TRUE(input.bHoldsReferenceSentence(line)) << line;
    // Near misses, a bare prefix and an empty string: the match has to cover the whole text, with
    // no prefix or partial hit.
    for (const char* line : {"Hello there", "[act]", "[act]no such clip", "", "Good bye.."})
        EXPECT_FALSE(input.bHoldsReferenceSentence(line)) << line;
    EXPECT_TRUE(input.bHoldsReferenceSentence("Good bye."));
}

}  // namespace
