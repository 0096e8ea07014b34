#include "animators/GameCustomAnimEditor.h"
#include "tests/animators/CustomAnimTestSet.h"
#include "platform/anim/SkeletonClipNode.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using customanimtest::pose;

double xOf(const wk::SkeletonPose& p) { return p.jointPoses.at(0).translation.x; }

using Frames = std::vector<int>;

struct Fixture {
    CustomAnimTestSet set;
    GameCustomAnimEditor editor{&set};

    Fixture() {
        editor.setVisibleRowCount(4);
        editor.applyModelToView();
    }
    wk::SkeletonClipNode& clip() { return *editor.currentClip(); }
    // A clip with keys at the given frames, key i posed at x = i.
    void newClip(const Frames& frames) {
        editor.onClickAddAnimBtn();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            clip().addFrame(pose(double(i)), 0);
            if (i > 0) clip().durations()[i - 1] = std::uint32_t((frames[i] - frames[i - 1]) * 40);
        }
        clip().notifyFramesChanged();
        editor.markReload();
        editor.applyModelToView();
    }
    Frames keyRowFrames() {
        Frames out;
        for (const auto& l : editor.frameList().labels)
            if (!l.empty()) out.push_back(int(GameCustomAnimEditor::parseFrameIndexByLabel(l)));
        return out;
    }
    // The rows must agree with the clip's duration sums, and the clip must end on duration 0.
    Frames checkedKeys() {
        Frames sums;
        std::uint32_t t = 0;
        for (std::size_t i = 0; i < clip().frames().size(); ++i) {
            sums.push_back(int(t / 40));
            t += clip().durations()[i];
        }
        EXPECT_EQ(keyRowFrames(), sums);
        if (!clip().durations().empty()) {
            EXPECT_EQ(clip().durations().back(), 0u);
        }
        EXPECT_EQ(clip().totalDuration(), sums.empty() ? 0.0 : sums.back() * 40.0);
        return sums;
    }
    std::vector<double> keyXs() {
        std::vector<double> out;
        for (const auto& f : clip().frames()) out.push_back(xOf(f));
        return out;
    }
    void selectFrameRow(int row) { editor.onChangeFrameList(row); }
};

TEST(GameCustomAnimEditor, LabelsBothWays) {
    const struct {
        std::uint32_t frame;
        const char* label;
    } rows[] = {{0, "00:00,00"}, {24, "00:00,24"}, {25, "00:01,00"}, {1499, "00:59,24"}, {1500, "01:00,00"}, {149999, "99:59,24"}};
    for (const auto& r : rows) {
        EXPECT_EQ(GameCustomAnimEditor::parseLabelByFrameIndex(r.frame), r.label);
        EXPECT_EQ(GameCustomAnimEditor::parseFrameIndexByLabel(r.label), r.frame);
    }
}

TEST(GameCustomAnimEditor, AddKeysAndBlankRows) {
    Fixture f;
    f.newClip({});
    EXPECT_EQ(f.editor.currentFrameIndex(), -1);
    EXPECT_TRUE(f.editor.frameList().labels.empty());
    f.editor.setClipboard(pose(7));
    f.editor.onClickAddFrameBtn();
    EXPECT_EQ(f.checkedKeys(), (Frames{0}));
    EXPECT_EQ(f.editor.currentFrameIndex(), 0);
    f.editor.onClickAddFrameBtn();
    f.editor.onClickAddFrameBtn();
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 5, 10}));
    EXPECT_EQ(f.editor.currentFrameIndex(), 10);
    EXPECT_EQ(f.editor.frameList().selected, 2);
    // Three blank rows follow, 5 frames apart.
    ASSERT_EQ(f.editor.frameList().labels.size(), 6u);
    f.selectFrameRow(4);
    EXPECT_EQ(f.editor.currentFrameIndex(), 20);
    EXPECT_TRUE(f.editor.showsClipboard());
}

TEST(GameCustomAnimEditor, DeleteKeyCases) {
    const struct {
        Frames keys;
        int row;
        Frames after;
        std::vector<double> xs;
        int cursor;
    } rows[] = {
        {{0, 5, 12}, 2, {0, 5}, {0, 1}, 5},         // the last key: the previous one ends the clip
        {{0, 5, 12}, 1, {0, 12}, {0, 2}, 12},       // a middle key: the others keep their times
        {{0, 7}, 0, {0}, {1}, 0},                   // the first of two: the other moves to 0
        {{0, 3, 8, 10}, 0, {0, 5, 7}, {1, 2, 3}, 0}, // the first of more: all move earlier
        {{0}, 0, {}, {}, -1},                       // the only key
    };
    for (const auto& r : rows) {
        Fixture f;
        f.newClip(r.keys);
        f.selectFrameRow(r.row);
        f.editor.onClickDelFrameBtn();
        EXPECT_EQ(f.checkedKeys(), r.after) << r.row;
        EXPECT_EQ(f.keyXs(), r.xs);
        EXPECT_EQ(f.editor.currentFrameIndex(), r.cursor);
    }
    // No key row selected: the cursor between keys changes nothing.
    Fixture f;
    f.newClip({0, 10});
    f.editor.setCurrentFrameIndex(3);
    f.editor.applyModelToView();
    EXPECT_EQ(f.editor.frameList().selected, -1);
    f.editor.onClickDelFrameBtn();
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 10}));
}

TEST(GameCustomAnimEditor, PasteBranches) {
    const struct {
        int cursor;
        Frames after;
        std::vector<double> xs;
    } rows[] = {
        {5, {0, 5, 9}, {0, 9, 2}},      // on a key: overwritten in place
        {15, {0, 5, 9, 15}, {0, 1, 2, 9}}, // past the end: a key exactly at the cursor
        {7, {0, 5, 7, 9}, {0, 1, 9, 2}},   // between keys: the interval splits
    };
    for (const auto& r : rows) {
        Fixture f;
        f.newClip({0, 5, 9});
        f.editor.setCurrentFrameIndex(r.cursor);
        f.editor.applyModelToView();
        f.editor.setClipboard(pose(9));
        f.editor.onClickPasteFrameBtn();
        EXPECT_EQ(f.checkedKeys(), r.after) << r.cursor;
        EXPECT_EQ(f.keyXs(), r.xs);
        EXPECT_EQ(f.editor.currentFrameIndex(), r.cursor);
    }
}

TEST(GameCustomAnimEditor, CutMirrorAndLivePose) {
    Fixture f;
    f.newClip({0, 5, 9});
    // Cut on a key: the clipboard takes the pose shown at the press, then the key goes.
    f.selectFrameRow(1);
    f.editor.onClickCutFrameBtn();
    EXPECT_DOUBLE_EQ(xOf(f.editor.clipboard()), 1);
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 9}));
    // Cut between keys: half-way pose in the clipboard, one frame of time closes.
    f.editor.setCurrentFrameIndex(3);
    f.editor.applyModelToView();
    f.editor.onClickCutFrameBtn();
    EXPECT_NEAR(xOf(f.editor.clipboard()), 2.0 * 3 / 9, 1e-9);
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 8}));

    f.editor.setClipboard(pose(4));
    f.editor.onClickMirorFrameBtn();
    EXPECT_DOUBLE_EQ(xOf(f.editor.clipboard()), -4);
    EXPECT_TRUE(f.editor.showsClipboard());

    // "~" back on the last key appends 5 frames later instead of overwriting.
    f.selectFrameRow(1);
    f.editor.takeLivePose(pose(5));
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 8, 13}));
    EXPECT_EQ(f.keyXs().back(), 5);
    // Before the last key, it pastes at the cursor.
    f.editor.setCurrentFrameIndex(2);
    f.editor.applyModelToView();
    f.editor.takeLivePose(pose(6));
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 2, 8, 13}));
}

TEST(GameCustomAnimEditor, SpaceLessAndMore) {
    Fixture f;
    f.newClip({0, 2, 6});
    f.editor.setCurrentFrameIndex(0);
    f.editor.applyModelToView();
    f.editor.handleSpaceLess();
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 1, 5}));
    EXPECT_EQ(f.editor.currentFrameIndex(), 0);
    f.editor.handleSpaceLess();
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 1, 5}));
    EXPECT_EQ(f.editor.currentFrameIndex(), 1);
    f.editor.handleSpaceMore();
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 1, 6}));
    // At or after the last key both do nothing.
    f.editor.setCurrentFrameIndex(6);
    f.editor.applyModelToView();
    f.editor.handleSpaceLess();
    f.editor.handleSpaceMore();
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 1, 6}));
}

TEST(GameCustomAnimEditor, NoKeyAtOrPastOneHundredMinutes) {
    Fixture f;
    f.newClip({0, 149995});
    f.editor.onClickAddFrameBtn();
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 149995}));
    f.editor.setCurrentFrameIndex(149999);
    f.editor.applyModelToView();
    f.editor.onClickPasteFrameBtn();
    EXPECT_EQ(f.checkedKeys(), (Frames{0, 149995, 149999}));
    EXPECT_EQ(f.editor.frameList().labels[2], "99:59,24");
}

TEST(GameCustomAnimEditor, OffGridClipShowsRoundedDown) {
    Fixture f;
    f.newClip({0, 1});
    f.clip().durations()[0] = 70;
    f.clip().notifyFramesChanged();
    f.editor.markReload();
    f.editor.applyModelToView();
    EXPECT_EQ(f.editor.frameList().labels[1], "00:00,01");
    EXPECT_EQ(f.clip().durations()[0], 70u);
}

std::vector<std::string> names(const GameUserCustomAnimationSet& set) {
    std::vector<std::string> out;
    for (const auto& c : set.customAnim_v()) out.push_back(c->name());
    return out;
}

TEST(GameCustomAnimEditor, ClipsNewRemoveAndRename) {
    Fixture f;
    EXPECT_EQ(f.editor.currentAnimIndex(), -1);
    f.editor.onClickAddAnimBtn();
    f.editor.onClickAddAnimBtn();
    f.editor.onClickAddAnimBtn();
    EXPECT_EQ(names(f.set), (std::vector<std::string>{"h_act_2", "h_act_1", "h_act_0"}));
    EXPECT_EQ(f.editor.animList().labels, names(f.set));
    EXPECT_EQ(f.editor.currentAnimIndex(), 0);
    EXPECT_EQ(f.editor.currentFrameIndex(), -1);
    EXPECT_EQ(f.editor.nameText(), "h_act_2");
    EXPECT_TRUE(f.clip().highQuality);
    EXPECT_FALSE(f.clip().looping);

    const struct {
        const char* typed;
        const char* name;
    } renames[] = {
        {"anim_wave", "wave"}, {"anim_anim_jump", "jump"}, {"", "jump"}, {"h_act_1", "jump"},
        {"anim_clipboard", "clipboard"}, {"anim_", "clipboard"}, {"a b.é", "ab"},
    };
    for (const auto& r : renames) {
        f.editor.onChangeAnimNameTextInput(r.typed);
        EXPECT_EQ(f.editor.nameText(), r.name) << r.typed;
        EXPECT_EQ(f.editor.animList().labels[0], r.name);
        EXPECT_EQ(names(f.set)[0], r.name);
    }

    // Removing a middle row selects the row that took its place; the last row, the one above.
    f.editor.onChangeAnimList(1);
    f.editor.onClickDelAnimBtn();
    EXPECT_EQ(names(f.set), (std::vector<std::string>{"ab", "h_act_0"}));
    EXPECT_EQ(f.editor.currentAnimIndex(), 1);
    f.editor.onClickDelAnimBtn();
    EXPECT_EQ(f.editor.currentAnimIndex(), 0);
    f.editor.onClickDelAnimBtn();
    EXPECT_EQ(f.editor.currentAnimIndex(), -1);
    EXPECT_TRUE(f.editor.animList().labels.empty());
}

TEST(GameCustomAnimEditor, RefreshClampsAndShowsThePose) {
    Fixture f;
    f.newClip({0, 10});
    f.editor.setCurrentAnimIndex(5);
    f.editor.setCurrentFrameIndex(-4);
    f.editor.markReload();
    f.editor.applyModelToView();
    EXPECT_EQ(f.editor.currentAnimIndex(), 0);
    EXPECT_EQ(f.editor.currentFrameIndex(), 0);
    // Between keys the interpolated pose; past the end the clipboard.
    f.editor.setCurrentFrameIndex(4);
    f.editor.applyModelToView();
    EXPECT_FALSE(f.editor.showsClipboard());
    EXPECT_NEAR(xOf(f.editor.shownPose()), 0.4, 1e-9);
    f.editor.setClipboard(pose(3));
    f.editor.setCurrentFrameIndex(11);
    f.editor.applyModelToView();
    EXPECT_TRUE(f.editor.showsClipboard());
    EXPECT_DOUBLE_EQ(xOf(f.editor.shownPose()), 3);
    // While playing, a cursor at the end goes back to 0.
    f.editor.setPlaying(true);
    f.editor.setCurrentFrameIndex(10);
    f.editor.applyModelToView();
    EXPECT_EQ(f.editor.currentFrameIndex(), 0);
}

}  // namespace
