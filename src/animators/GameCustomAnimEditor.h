#pragma once

#include "platform/scene/Skeleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameSupport;
class GameUserCustomAnimationSet;

namespace wk {
class SkeletonClipNode;
}

// The clip and key operations of the custom animation editor, on the rows of its two lists. The
// rows of the frame list are the record of key times: one labelled row per key of the edited
// clip ("MM:SS,FF" on the 40 ms grid), then blank rows, each 5 frames after the one before.
// Every operation ends with a refresh, which keeps the lists, the selections, the edited clip and
// the cursor agreeing with each other; the screen shows the rows and the owner shows `shownPose`.
class GameCustomAnimEditor {
public:
    static constexpr std::uint32_t FRAME_MS = 40;
    // Frames added between keys by "+", and the spacing of blank rows.
    static constexpr int KEY_GAP = 5;
    // Labels hold two digits of minutes: no key may lie at 100:00,00 or later.
    static constexpr int FRAME_LIMIT = 100 * 1500;
    static constexpr const char* ANIM_CLIPBOARD = "anim_clipboard";

    struct Rows {
        std::vector<std::string> labels;
        int selected = -1;
    };

    explicit GameCustomAnimEditor(GameUserCustomAnimationSet* set);

    static std::string parseLabelByFrameIndex(std::uint32_t frame);
    static std::uint32_t parseFrameIndexByLabel(const std::string& label);

    GameUserCustomAnimationSet* set() const { return set_; }
    void setSet(GameUserCustomAnimationSet* set) { set_ = set; }
    const Rows& animList() const { return animList_; }
    const Rows& frameList() const { return frameList_; }
    const std::string& nameText() const { return nameText_; }
    int currentAnimIndex() const { return currentAnimIndex_; }
    int currentFrameIndex() const { return currentFrameIndex_; }
    void setCurrentAnimIndex(int index) { currentAnimIndex_ = index; }
    void setCurrentFrameIndex(int frame) { currentFrameIndex_ = frame; }
    // The edited clip, or none.
    wk::SkeletonClipNode* currentClip() const;
    // Rows the frame list shows at once; rowCount − 1 blank rows follow the last key.
    void setVisibleRowCount(int rowCount);
    void setPlaying(bool bPlaying) { bPlaying_ = bPlaying; }
    void markReload() { bNeedReloadAnimList_ = bNeedReloadFrameList_ = true; }
    void markFrameListReload() { bNeedReloadFrameList_ = true; }

    const wk::SkeletonPose& clipboard() const { return clipboard_; }
    void setClipboard(const wk::SkeletonPose& pose) { clipboard_ = pose; }
    // Whether the owner shows the clipboard rather than the edited clip at the cursor.
    bool showsClipboard() const { return bShowsClipboard_; }
    // The pose the editor shows now, un-retargeted: the clipboard, or the clip at the cursor.
    const wk::SkeletonPose& shownPose();

    // The lists' own changes (a user selection, or one made by a refresh).
    void onChangeAnimList(int row);
    void onChangeFrameList(int row);
    void applyModelToView();

    void onClickAddAnimBtn();
    void onClickDelAnimBtn();
    // Renames the selected clip after a user edit of the name box; the box then shows the result.
    void onChangeAnimNameTextInput(const std::string& text);

    void onClickAddFrameBtn() { appendFrame(clipboard_); }
    void onClickDelFrameBtn();
    void onClickPasteFrameBtn() { pasteFrame(clipboard_); }
    // The shown pose goes into the clipboard first (as a mirror's capture would show it).
    void onClickCutFrameBtn();
    void onClickMirorFrameBtn();
    // "~" back from live posing with the pose the owner took (un-retargeted).
    void takeLivePose(const wk::SkeletonPose& pose);

    // Copies of the set's custom clips, kept for a Cancel over a file that cannot be read.
    void takeOpeningCopies();
    // OK: stores the clips; whether the write succeeded (a failure has been shown).
    bool saveClips(GameSupport* support);
    // Cancel: the clips again as the story's file holds them, or as they were at the opening
    // when the file cannot be read at all.
    void reloadClips(GameSupport* support);

    void appendFrame(const wk::SkeletonPose& pose);
    void pasteFrame(const wk::SkeletonPose& pose);
    // "<-" of the space mode: close one frame of time at the cursor.
    void handleSpaceLess();
    // "+>" of the space mode: open one frame of time at the cursor.
    void handleSpaceMore();

    // The row of the last key, or −1; its frame, the clip's last key time on the grid.
    int lastKeyRow() const;
    int lastKeyFrame() const;

private:
    // The last key row at or before the frame (0 when none is).
    int keyRowAtOrBefore(int frame) const;
    int rowOfCursor() const;
    int selectedKeyRow() const;
    void relabelKeyRows();
    void renewBlankRows();
    void reloadFrameList();
    void framesChanged();

    GameUserCustomAnimationSet* set_;
    Rows animList_;
    Rows frameList_;
    std::string nameText_;
    int currentAnimIndex_ = -1;
    int currentFrameIndex_ = -1;
    int visibleRowCount_ = 1;
    bool bPlaying_ = false;
    bool bNeedReloadAnimList_ = true;
    bool bNeedReloadFrameList_ = true;
    bool bShowsClipboard_ = true;
    wk::SkeletonPose clipboard_;
    wk::SkeletonPose shown_;
    std::vector<std::shared_ptr<wk::SkeletonClipNode>> openingCopies_;
};
