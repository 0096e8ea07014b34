/*
 * Drives the timeline's buttons against a real editor and clip set, and reads the outcome back
 * from the editor's cursor, its row labels and the clip's keys. The fixture builds one clip with
 * keys at given frames, 40 ms to a frame, and poses each key at an x equal to its frame number, so
 * after an edit the x values tell which pose ended up where. Time is a plain number that the clock
 * reads, and playback and held buttons advance when a test calls render.
 */
#include "animators/GameCustomAnimEditor.h"
#include "animators/GameCustomAnimTimeline.h"
#include "tests/animators/CustomAnimTestSet.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

namespace {

using customanimtest::pose;

using Frames = std::vector<int>;

// The members must be built in this order, because the editor needs the set and the timeline needs
// the editor. The clock source captures this, so a Timeline must stay where it was made, and two
// must not overlap, since the destructor resets the shared clock sources.
struct Timeline {
    CustomAnimTestSet set;
    GameCustomAnimEditor editor{&set};
    GameCustomAnimTimeline tl{editor};
    std::int64_t now = 1000;
    int renders = 0;

    explicit Timeline(const Frames& frames) {
        wk::Clock::setRuntimeSource([this] { return now; });
        editor.setVisibleRowCount(3);
        editor.applyModelToView();
        editor.onClickAddAnimBtn();
        auto& clip = *editor.currentClip();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            clip.addFrame(pose(double(frames[i])), 0);
            // A key goes in with duration 0 and gets its real length when the next one is added:
            // {0, 4, 6} ends with durations 160, 80 and 0.
            if (i > 0) clip.durations()[i - 1] = std::uint32_t((frames[i] - frames[i - 1]) * 40);
        }
        // The durations were written behind the clip's back, so it is told first; the editor is
        // then marked to rebuild its rows from them.
        clip.notifyFramesChanged();
        editor.markReload();
        editor.applyModelToView();
    }
    ~Timeline() { wk::Clock::resetSources(); }
    void cursor(int c) {
        editor.setCurrentFrameIndex(c);
        editor.applyModelToView();
    }
    // The number differs on each call, starting at 1, so the timeline takes each one as a new
    // render.
    void render() { tl.step(++renders); }
    // The key rows must agree with the clip's duration sums.
    Frames keys() {
        const auto& clip = *editor.currentClip();
        Frames sums, rows;
        std::uint32_t t = 0;
        for (std::size_t i = 0; i < clip.frames().size(); ++i) {
            sums.push_back(int(t / 40));
            t += clip.durations()[i];
        }
        for (const auto& l : editor.frameList().labels)
            if (!l.empty()) rows.push_back(int(GameCustomAnimEditor::parseFrameIndexByLabel(l)));
        EXPECT_EQ(rows, sums);
        // Needs a clip with at least one key: back() of an empty list is undefined.
        EXPECT_EQ(clip.durations().back(), 0u);
        return sums;
    }
    std::vector<double> xs() {
        std::vector<double> out;
        for (const auto& f : editor.currentClip()->frames()) out.push_back(f.jointPoses[0].translation.x);
        return out;
    }
};

TEST(GameCustomAnimTimeline, ModeAndRateLabels) {
    Timeline t({0, 10});
    EXPECT_EQ(t.tl.leftLabel(), "1.0");
    const std::vector<std::vector<std::string>> cycle = {
        {"step", "<_", "_>"}, {"space", "<-", "+>"}, {"shift", "<]", "[>"},
        {"scale", ">-<", "<+>"}, {"sample", ".-.", ".+."}, {"show", "1.00", ">"},
    };
    for (const auto& row : cycle) {
        t.tl.onClickEditModeBtn();
        EXPECT_EQ(t.tl.editMode(), row[0]);
        EXPECT_EQ(t.tl.leftLabel(), row[1]);
        EXPECT_EQ(t.tl.rightLabel(), row[2]);
    }
    // The loop above ended in show mode, where the left button halves the rate and goes from 0.25
    // round to 4.00.
    for (const char* rate : {"0.50", "0.25", "4.00", "2.00", "1.00"}) {
        t.tl.onClickEditLeftBtn();
        EXPECT_EQ(t.tl.leftLabel(), rate);
    }
    t.tl.onClickEditRightBtn();
    EXPECT_EQ(t.tl.rightLabel(), "||");
}

TEST(GameCustomAnimTimeline, PlaybackLoopsAtEachRate) {
    // One click gives rate 0.5, where positions 0.5, 1, 1.5 and 2 show as 0, 1, 1 and 2. Three
    // clicks give rate 4. A step that reaches or passes the last key goes to 0 and drops the
    // remainder: 8 + 4 gives 0, not 2.
    const struct {
        int leftClicks;  // from rate 1
        Frames cursors;
    } rows[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
        {1, {0, 1, 1, 2, 2, 3}},
        {3, {4, 8, 0, 4, 8, 0}},
    };
    for (const auto& r : rows) {
        Timeline t({0, 10});
        for (int i = 0; i < r.leftClicks; ++i) t.tl.onClickEditLeftBtn();
        t.cursor(0);
        t.tl.onClickEditRightBtn();
        Frames seen;
        for (std::size_t i = 0; i < r.cursors.size(); ++i) {
            // The clock stands still here, so the cursor moves by renders and not by elapsed time.
            t.render();
            seen.push_back(t.editor.currentFrameIndex());
        }
        EXPECT_EQ(seen, r.cursors) << r.leftClicks;
    }
}

TEST(GameCustomAnimTimeline, StepPressAndHoldRepeat) {
    Timeline t({0, 10});
    t.tl.setEditMode("step");
    t.cursor(3);
    // A press of 359 ms steps once at the release; one of 360 ms steps only while held.
    t.tl.onMouseDownEditRightBtn();
    t.now += 359;
    t.render();
    t.tl.onMouseUpEditRightBtn();
    EXPECT_EQ(t.editor.currentFrameIndex(), 4);
    // The two renders step 4 to 5 to 6, and the release adds nothing because the hold has already
    // stepped.
    t.tl.onMouseDownEditRightBtn();
    t.now += 360;
    t.render();
    t.render();
    t.tl.onMouseUpEditRightBtn();
    EXPECT_EQ(t.editor.currentFrameIndex(), 6);
    // Back past 0 holds at 0.
    t.cursor(0);
    t.tl.onMouseDownEditLeftBtn();
    t.tl.onMouseUpEditLeftBtn();
    EXPECT_EQ(t.editor.currentFrameIndex(), 0);
}

TEST(GameCustomAnimTimeline, ShiftCases) {
    // Keys 0, 4 and 6 are 4 and 2 frames apart. Moving the middle one back makes that 3 and 3, so
    // the end stays at 6. Moving the first one forward can only shorten the interval after it, to
    // 3, which brings both later keys one frame earlier.
    const struct {
        bool forward;
        int cursor;
        Frames after;
        std::vector<double> xs;
        int cursorAfter;
    } rows[] = {
        {false, 0, {0, 4, 6}, {0, 4, 6}, 0},   // at 0: nothing
        {false, 9, {0, 4, 6}, {0, 4, 6}, 6},   // past the end: onto the last key
        {false, 5, {0, 4, 6}, {0, 4, 6}, 4},   // between: onto the key before
        {false, 4, {0, 3, 6}, {0, 4, 6}, 3},   // a middle key moves earlier
        {false, 6, {0, 4, 5}, {0, 4, 6}, 5},   // the last key: the clip shortens
        {true, 6, {0, 4, 6}, {0, 4, 6}, 6},    // at the end: nothing
        {true, 2, {0, 4, 6}, {0, 4, 6}, 4},    // between: onto the next key
        {true, 4, {0, 5, 6}, {0, 4, 6}, 5},    // a middle key moves later
        {true, 0, {0, 3, 5}, {0, 4, 6}, 0},    // the first key stays: the rest come earlier
    };
    for (const auto& r : rows) {
        Timeline t({0, 4, 6});
        t.tl.setEditMode("shift");
        t.cursor(r.cursor);
        if (r.forward) t.tl.onClickEditRightBtn();
        else t.tl.onClickEditLeftBtn();
        EXPECT_EQ(t.keys(), r.after) << r.forward << " " << r.cursor;
        EXPECT_EQ(t.xs(), r.xs);
        EXPECT_EQ(t.editor.currentFrameIndex(), r.cursorAfter);
    }
    // Keys one frame apart swap their poses instead.
    Timeline t({0, 4, 5});
    t.tl.setEditMode("shift");
    // One frame back, the key at 5 would land on the one at 4, so the times stay, x values 4 and 5
    // change places and the cursor follows the moved pose.
    t.cursor(5);
    t.tl.onClickEditLeftBtn();
    EXPECT_EQ(t.keys(), (Frames{0, 4, 5}));
    EXPECT_EQ(t.xs(), (std::vector<double>{0, 5, 4}));
    EXPECT_EQ(t.editor.currentFrameIndex(), 4);
}

TEST(GameCustomAnimTimeline, ScaleAndSample) {
    {
        Timeline t({0, 2});
        t.tl.setEditMode("scale");
        // The length grows from 2 frames to 3 and each frame gets a key. The motion still runs
        // from x = 0 to 2, so the new keys lie 2/3 apart.
        t.tl.onClickEditRightBtn();
        EXPECT_EQ(t.keys(), (Frames{0, 1, 2, 3}));
        const auto x = t.xs();
        EXPECT_NEAR(x[1], 2.0 / 3, 1e-9);
        EXPECT_NEAR(x[2], 4.0 / 3, 1e-9);
        EXPECT_EQ(x[3], 2);
        t.tl.onClickEditLeftBtn();
        EXPECT_EQ(t.keys(), (Frames{0, 1, 2}));
    }
    {
        Frames eleven;
        for (int i = 0; i <= 10; ++i) eleven.push_back(i);
        Timeline t(eleven);
        t.tl.setEditMode("sample");
        // The spacing goes from 1 frame to 2 and then 3. At 3 the key at 10 is kept although it is
        // off the grid, so the clip keeps its length.
        t.tl.onClickEditLeftBtn();
        EXPECT_EQ(t.keys(), (Frames{0, 2, 4, 6, 8, 10}));
        t.tl.onClickEditLeftBtn();
        EXPECT_EQ(t.keys(), (Frames{0, 3, 6, 9, 10}));
        // One click goes from 5 keys straight to 11, not back to the 6 of the spacing before.
        t.tl.onClickEditRightBtn();
        EXPECT_EQ(t.keys().size(), 11u);
    }
    {
        // Length 0: ">-<" changes nothing.
        Timeline t({0, 0});
        t.tl.setEditMode("scale");
        t.tl.onClickEditLeftBtn();
        EXPECT_EQ(t.keys(), (Frames{0, 0}));
    }
}

}  // namespace
