/*
 * Edits the keys of custom animation clips through two row lists, one of clips and one of the
 * current clip's keys followed by blank rows. A clip stores durations, and the key times shown as
 * labels are their running sums. The cursor, currentFrameIndex_, counts frames and may stand
 * between keys or past the last one. An edit changes the clip's frames and durations, calls
 * framesChanged, rebuilds the rows and ends in applyModelToView, which brings indexes, selections
 * and cursor into agreement.
 */
#include "animators/GameCustomAnimEditor.h"

#include "animators/GameUserCustomAnimationSet.h"
#include "platform/anim/SkeletonClipNode.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Time of each key in ms, the sum of the durations before it.
std::uint64_t keyTimeMs(const wk::SkeletonClipNode& clip, std::size_t key) {
    // The last key's own duration does not count towards any key's time. Durations {400, 200, 0}
    // put the keys at 0, 400 and 600.
    std::uint64_t t = 0;
    for (std::size_t i = 0; i < key && i < clip.durations().size(); ++i) t += clip.durations()[i];
    return t;
}

}  // namespace

// The set may be null: currentClip then returns null and the edits do nothing.
GameCustomAnimEditor::GameCustomAnimEditor(GameUserCustomAnimationSet* set) : set_(set) {}

// Frame 1537 at 40 ms is 61480 ms, which gives "01:01,12". Minutes wrap at 100 to stay at two
// digits.
std::string GameCustomAnimEditor::parseLabelByFrameIndex(std::uint32_t frame) {
    const std::uint64_t t = std::uint64_t(frame) * FRAME_MS;
    const unsigned mm = unsigned((t / 60000) % 100);
    const unsigned ss = unsigned((t % 60000) / 1000 % 100);
    const unsigned ff = unsigned((t % 1000) / FRAME_MS % 100);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u,%02u", mm, ss, ff);
    return text;
}

// Undoes parseLabelByFrameIndex with 1500 frames a minute and 25 a second: "01:01,12" is 1500 + 25
// + 12 = 1537. Characters other than digits are passed over, and a label without a colon and a
// later comma gives 0.
std::uint32_t GameCustomAnimEditor::parseFrameIndexByLabel(const std::string& label) {
    const auto colon = label.find(':');
    const auto comma = label.find(',', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || comma == std::string::npos) return 0;
    auto number = [&](std::size_t from, std::size_t to) {
        std::uint32_t n = 0;
        for (std::size_t i = from; i < to; ++i)
            if (label[i] >= '0' && label[i] <= '9') n = n * 10 + std::uint32_t(label[i] - '0');
        return n;
    };
    return number(0, colon) * 1500 + number(colon + 1, comma) * 25 + number(comma + 1, label.size());
}

// Edits get their clip from here, so an index that no longer fits the set gives null instead of
// reading outside the list.
wk::SkeletonClipNode* GameCustomAnimEditor::currentClip() const {
    if (!set_ || currentAnimIndex_ < 0) return nullptr;
    const auto& clips = set_->customAnim_v();
    return currentAnimIndex_ < static_cast<int>(clips.size()) ? clips[currentAnimIndex_].get() : nullptr;
}

void GameCustomAnimEditor::setVisibleRowCount(int rowCount) {
    // At least one row, because renewBlankRows subtracts one and must not cut off a key row.
    visibleRowCount_ = std::max(1, rowCount);
    renewBlankRows();
}

// Key rows are the labels before the first empty one, so blank rows must stay empty strings.
// Returns -1 when there are no keys.
int GameCustomAnimEditor::lastKeyRow() const {
    int n = 0;
    while (n < static_cast<int>(frameList_.labels.size()) && !frameList_.labels[n].empty()) ++n;
    return n - 1;
}

// Read from the label, so a stored time between two frames counts as the earlier frame.
int GameCustomAnimEditor::lastKeyFrame() const {
    const int last = lastKeyRow();
    return last < 0 ? -1 : static_cast<int>(parseFrameIndexByLabel(frameList_.labels[last]));
}

int GameCustomAnimEditor::selectedKeyRow() const {
    const int s = frameList_.selected;
    return s >= 0 && s <= lastKeyRow() ? s : -1;
}

// Finds the row that stands for the cursor, or -1 when none does. Past the last key, each blank
// row stands for another KEY_GAP frames: with the last key in row 2, a cursor two gaps later is
// row 4. This is the reverse of onChangeFrameList, and the two must use the same spacing.
int GameCustomAnimEditor::rowOfCursor() const {
    const int last = lastKeyRow();
    if (last < 0 || currentFrameIndex_ < 0) return -1;
    const int lastFrame = lastKeyFrame();
    if (currentFrameIndex_ == lastFrame) return last;
    if (currentFrameIndex_ > lastFrame) {
        const int past = currentFrameIndex_ - lastFrame;
        const int row = last + past / KEY_GAP;
        return past % KEY_GAP == 0 && row < static_cast<int>(frameList_.labels.size()) ? row : -1;
    }
    for (int r = 0; r < last; ++r)
        if (static_cast<int>(parseFrameIndexByLabel(frameList_.labels[r])) == currentFrameIndex_) return r;
    return -1;
}

void GameCustomAnimEditor::relabelKeyRows() {
    frameList_.labels.clear();
    const wk::SkeletonClipNode* clip = currentClip();
    if (!clip) return;
    std::uint64_t t = 0;
    for (std::size_t i = 0; i < clip->frames().size(); ++i) {
        // Off-grid stored times show rounded down; the clip keeps them until edited.
        frameList_.labels.push_back(parseLabelByFrameIndex(std::uint32_t(t / FRAME_MS)));
        if (i < clip->durations().size()) t += clip->durations()[i];
    }
}

void GameCustomAnimEditor::renewBlankRows() {
    const int keys = lastKeyRow() + 1;
    if (keys == 0) {
        frameList_.labels.clear();
        frameList_.selected = -1;
        return;
    }
    // Three keys with ten visible rows make twelve rows, so the last key can still be scrolled to
    // the top. New rows are empty strings, and the key labels in front are kept.
    frameList_.labels.resize(std::size_t(keys + visibleRowCount_ - 1));
    if (frameList_.selected >= static_cast<int>(frameList_.labels.size())) frameList_.selected = -1;
}

void GameCustomAnimEditor::reloadFrameList() {
    // Labels come first, because renewBlankRows counts the keys from them.
    relabelKeyRows();
    frameList_.selected = -1;
    renewBlankRows();
}

void GameCustomAnimEditor::framesChanged() {
    if (auto* clip = currentClip()) clip->notifyFramesChanged();
}

// Returns a reference to the clipboard or to the shown_ buffer. The next call may overwrite that
// buffer, so a caller who keeps the pose copies it.
const wk::SkeletonPose& GameCustomAnimEditor::shownPose() {
    const wk::SkeletonClipNode* clip = currentClip();
    if (bShowsClipboard_ || !clip) return clipboard_;
    clip->sample(double(currentFrameIndex_) * FRAME_MS, shown_);
    return shown_;
}

// Settles the state from the outside in: clip list, clip index, key rows, cursor, then selected
// row. When a selection disagrees, it hands over to the matching onChange method, which sets the
// selection and calls back here. The second pass finds them equal, so the recursion ends.
void GameCustomAnimEditor::applyModelToView() {
    if (bNeedReloadAnimList_) {
        animList_.labels.clear();
        animList_.selected = -1;
        if (set_)
            for (const auto& clip : set_->customAnim_v()) animList_.labels.push_back(clip->name());
        bNeedReloadAnimList_ = false;
    }
    const int clips = static_cast<int>(animList_.labels.size());
    // With clips present, an index out of range falls back to the first clip, so no selection
    // lasts only while the list is empty.
    if (clips == 0) currentAnimIndex_ = -1;
    else if (currentAnimIndex_ < 0 || currentAnimIndex_ >= clips) currentAnimIndex_ = 0;
    if (animList_.selected != currentAnimIndex_) {
        onChangeAnimList(currentAnimIndex_);
        return;
    }

    if (bNeedReloadFrameList_) {
        reloadFrameList();
        bNeedReloadFrameList_ = false;
    }
    if (frameList_.labels.empty()) {
        currentFrameIndex_ = -1;
    } else {
        if (currentFrameIndex_ < 0) currentFrameIndex_ = 0;
        // During play the cursor starts again at 0 once it reaches the last key's frame.
        if (bPlaying_ && currentFrameIndex_ >= lastKeyFrame()) currentFrameIndex_ = 0;
    }
    const int row = rowOfCursor();
    if (frameList_.selected != row) {
        onChangeFrameList(row);
        return;
    }

    const wk::SkeletonClipNode* clip = currentClip();
    // Past the end of the clip there is no pose to sample, so the clipboard is shown there.
    bShowsClipboard_ = !clip || currentFrameIndex_ < 0 ||
                       double(currentFrameIndex_) * FRAME_MS > clip->totalDuration();
}

void GameCustomAnimEditor::onChangeAnimList(int row) {
    animList_.selected = row >= 0 && row < static_cast<int>(animList_.labels.size()) ? row : -1;
    if (animList_.selected >= 0) {
        currentFrameIndex_ = 0;
        nameText_ = animList_.labels[animList_.selected];
    }
    currentAnimIndex_ = animList_.selected;
    // Must be set before the call below, or the rows of the previous clip would stay.
    bNeedReloadFrameList_ = true;
    applyModelToView();
}

void GameCustomAnimEditor::onChangeFrameList(int row) {
    // A row out of range becomes -1, which leaves the cursor where it is. That is how a cursor
    // between two keys keeps its place.
    frameList_.selected = row >= 0 && row < static_cast<int>(frameList_.labels.size()) ? row : -1;
    const int last = lastKeyRow();
    if (frameList_.selected >= 0 && frameList_.selected <= last)
        currentFrameIndex_ = static_cast<int>(parseFrameIndexByLabel(frameList_.labels[frameList_.selected]));
    else if (frameList_.selected > last)
        currentFrameIndex_ = lastKeyFrame() + KEY_GAP * (frameList_.selected - last);
    applyModelToView();
}

void GameCustomAnimEditor::onClickAddAnimBtn() {
    if (!set_) return;
    // Names are drawn until one is free both among the custom clips and among the set's other
    // nodes.
    std::string name = set_->generateCustomAnimName();
    while (set_->bHasCustomAnimName(name) || set_->hasNode(name)) name = set_->generateCustomAnimName();
    auto clip = std::make_shared<wk::SkeletonClipNode>(name);
    clip->looping = false;
    clip->highQuality = true;
    clip->fixedFrameRate = false;
    if (!set_->addCustomAnimation(clip)) return;
    if (bNeedReloadAnimList_) applyModelToView();
    animList_.labels.insert(animList_.labels.begin(), name);
    onChangeAnimList(0);
}

void GameCustomAnimEditor::onClickDelAnimBtn() {
    const int i = animList_.selected;
    if (!set_ || i < 0) return;
    set_->removeCustomAnimation(animList_.labels[i]);
    // Worked out before the label is erased. The next clip moves into the freed row; after
    // deleting the last row the one above is selected, and that is -1 when the list is now empty.
    const bool bWasLast = i == static_cast<int>(animList_.labels.size()) - 1;
    animList_.labels.erase(animList_.labels.begin() + i);
    onChangeAnimList(bWasLast ? i - 1 : i);
}

void GameCustomAnimEditor::onChangeAnimNameTextInput(const std::string& typed) {
    const int i = animList_.selected;
    if (!set_ || i < 0) return;
    const std::string old = animList_.labels[i];
    std::string text;
    for (char c : typed)
        if (isNameChar(c)) text += c;
    // Repeated, because removing one prefix can uncover another. The prefix must not be empty, or
    // the loop would not end.
    const std::string prefix = GameUserCustomAnimationSet::SYSTEM_PREFIX;
    while (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
    // Typing the present name also lands here, since it is taken, and so no rename is tried.
    if (text.empty() || set_->bHasCustomAnimName(text) || set_->hasNode(text)) text = old;
    if (text != old) {
        if (set_->renameCustomAnimation(old, text)) animList_.labels[i] = text;
        else text = old;
    }
    nameText_ = text;
}

void GameCustomAnimEditor::appendFrame(const wk::SkeletonPose& pose) {
    wk::SkeletonClipNode* clip = currentClip();
    if (!clip) return;
    if (!clip->frames().empty()) {
        if (lastKeyFrame() + KEY_GAP >= FRAME_LIMIT) return;
        // The former last key had no following key, so it now gets the gap that leads to the new
        // one. The new last key gets 0, which keeps the clip's length equal to the time of its
        // last key.
        clip->durations().back() = KEY_GAP * FRAME_MS;
    }
    clip->addFrame(pose, 0);
    framesChanged();
    reloadFrameList();
    onChangeFrameList(static_cast<int>(clip->frames().size()) - 1);
}

void GameCustomAnimEditor::onClickDelFrameBtn() {
    wk::SkeletonClipNode* clip = currentClip();
    const int k = selectedKeyRow();
    if (!clip || k < 0 || k >= static_cast<int>(clip->frames().size())) return;
    const int n = static_cast<int>(clip->frames().size());
    // Durations are changed before removeFrame, while the indexes still match the rows. Deleting a
    // middle key adds its duration to the key before, so later keys keep their times: with {400,
    // 200, 0}, deleting key 1 gives key 0 a duration of 600. Deleting the last key makes the one
    // before it last, with 0. Deleting the first moves the others forward to start at 0.
    auto& d = clip->durations();
    if (k == n - 1) {
        if (k > 0) d[std::size_t(k - 1)] = 0;
    } else if (k > 0) {
        d[std::size_t(k - 1)] += d[std::size_t(k)];
    } else if (n == 2) {
        d[1] = 0;
    }
    clip->removeFrame(std::size_t(k));
    framesChanged();
    reloadFrameList();
    onChangeFrameList(k == n - 1 ? k - 1 : k);
}

// Replaces the key under the cursor, adds a key past the end, or splits the gap between two keys.
// The cursor does not move, and the selected row is found again from it.
void GameCustomAnimEditor::pasteFrame(const wk::SkeletonPose& pose) {
    wk::SkeletonClipNode* clip = currentClip();
    const int c = currentFrameIndex_;
    if (!clip || c < 0 || clip->frames().empty()) return;
    const int k = selectedKeyRow();
    const std::uint64_t cursorMs = std::uint64_t(c) * FRAME_MS;
    // The emptiness check above keeps size() - 1 from wrapping round.
    const std::uint64_t length = keyTimeMs(*clip, clip->frames().size() - 1);
    if (k >= 0) {
        clip->frames()[std::size_t(k)] = pose;
    } else if (cursorMs > length) {
        if (c >= FRAME_LIMIT) return;
        // Stretches the last key's duration to reach the cursor, so the new key lands exactly
        // there.
        clip->durations().back() = std::uint32_t(cursorMs - length);
        clip->addFrame(pose, 0);
    } else {
        std::size_t i = 0;
        while (i + 1 < clip->frames().size() && keyTimeMs(*clip, i + 1) < cursorMs) ++i;
        const std::uint64_t next = keyTimeMs(*clip, i + 1);
        // A key already stands at the cursor's time, so there is no gap to split.
        if (next <= cursorMs) return;
        const std::uint64_t before = keyTimeMs(*clip, i);
        // The two parts add up to the old duration, so later keys stay in place: a cursor at 160
        // ms between keys at 0 and 400 gives 160 and 240.
        clip->durations()[i] = std::uint32_t(cursorMs - before);
        clip->insertFrame(i + 1, pose, std::uint32_t(next - cursorMs));
    }
    framesChanged();
    reloadFrameList();
    applyModelToView();
}

// Returns 0 when no later key qualifies, which fits because the first key is at frame 0.
int GameCustomAnimEditor::keyRowAtOrBefore(int frame) const {
    const int last = lastKeyRow();
    int i = 0;
    while (i + 1 <= last && static_cast<int>(parseFrameIndexByLabel(frameList_.labels[std::size_t(i + 1)])) <= frame) ++i;
    return i;
}

// Takes one frame out of the gap around the cursor, moving the later keys one frame earlier. With
// keys at frames 0 and 10 and the cursor at 4, the second key moves to 9.
void GameCustomAnimEditor::handleSpaceLess() {
    wk::SkeletonClipNode* clip = currentClip();
    const int c = currentFrameIndex_;
    if (!clip || c < 0 || c >= lastKeyFrame()) return;
    const int i = keyRowAtOrBefore(c);
    const int next = static_cast<int>(parseFrameIndexByLabel(frameList_.labels[std::size_t(i + 1)]));
    // There is no room left between cursor and key, so the cursor steps onto the key instead. In
    // the other branch the labels are at least two frames apart, so the unsigned duration cannot
    // fall below zero.
    if (next == c + 1) {
        currentFrameIndex_ = next;
    } else {
        clip->durations()[std::size_t(i)] -= FRAME_MS;
        framesChanged();
        reloadFrameList();
    }
    applyModelToView();
}

void GameCustomAnimEditor::handleSpaceMore() {
    wk::SkeletonClipNode* clip = currentClip();
    const int c = currentFrameIndex_;
    // The last key moves one frame later, so it must still fit below FRAME_LIMIT. At or past the
    // last key there is no gap to widen.
    if (!clip || c < 0 || c >= lastKeyFrame() || lastKeyFrame() + 1 >= FRAME_LIMIT) return;
    const int i = keyRowAtOrBefore(c);
    clip->durations()[std::size_t(i)] += FRAME_MS;
    framesChanged();
    reloadFrameList();
    applyModelToView();
}

void GameCustomAnimEditor::onClickCutFrameBtn() {
    // Copied first, because the steps below change the clip the pose is sampled from.
    clipboard_ = shownPose();
    if (selectedKeyRow() >= 0) onClickDelFrameBtn();
    else handleSpaceLess();
}

void GameCustomAnimEditor::onClickMirorFrameBtn() {
    if (set_) set_->mirorSkeletonPose(clipboard_);
    // Holds until applyModelToView next works the flag out from the cursor.
    bShowsClipboard_ = true;
}

void GameCustomAnimEditor::takeLivePose(const wk::SkeletonPose& pose) {
    // Before the last key the pose goes in at the cursor. Otherwise it goes KEY_GAP after the last
    // key, even when the cursor is on a later blank row.
    if (currentFrameIndex_ >= 0 && currentFrameIndex_ < lastKeyFrame()) pasteFrame(pose);
    else appendFrame(pose);
}

// Copies frames and durations into new clips, so edits to the set's clips do not reach them.
// reloadClips falls back on these copies.
void GameCustomAnimEditor::takeOpeningCopies() {
    openingCopies_.clear();
    if (!set_) return;
    for (const auto& clip : set_->customAnim_v()) {
        auto copy = std::make_shared<wk::SkeletonClipNode>(clip->name());
        copy->looping = clip->looping;
        copy->highQuality = clip->highQuality;
        copy->fixedFrameRate = clip->fixedFrameRate;
        copy->joinLastFrame = clip->joinLastFrame;
        copy->frames() = clip->frames();
        copy->durations() = clip->durations();
        copy->notifyFramesChanged();
        openingCopies_.push_back(std::move(copy));
    }
}

bool GameCustomAnimEditor::saveClips(GameSupport* support) {
    return set_ && set_->saveCustomAnim_v(support);
}

void GameCustomAnimEditor::reloadClips(GameSupport* support) {
    if (!set_) return;
    set_->removeAllCustomAnimation();
    if (!set_->loadCustomAnim_v(support)) {
        // A failed load may have added some clips already, so they are cleared before the copies
        // go in.
        set_->removeAllCustomAnimation();
        // Each add goes to the front: add the oldest first.
        for (auto it = openingCopies_.rbegin(); it != openingCopies_.rend(); ++it) set_->addCustomAnimation(*it);
    }
    markReload();
}
