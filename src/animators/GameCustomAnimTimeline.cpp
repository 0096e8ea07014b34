/*
 * Turns presses of the mode, left and right buttons into playback, cursor steps and changes of the
 * edited clip's keys. The edit mode picks what a press does, and switchToEditMode keeps the labels
 * and the editor's playing flag in line with it. Keys carry durations, not times: a key's place is
 * the sum of the durations before it, so moving a key means passing time between neighbours. Key
 * changes made here end in framesChanged, which notifies the clip and shows the result. Hold
 * repeat and playback advance in step, which needs a rising render count.
 */
#include "animators/GameCustomAnimTimeline.h"

#include "animators/GameCustomAnimEditor.h"
#include "platform/anim/AnimMath.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/core/Clock.h"
#include "utils/QORUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The order is both the cycle of the mode button and the row index into the labels of
// switchToEditMode, so the two tables must change together.
constexpr std::array<const char*, 6> kModes = {GameCustomAnimTimeline::SHOW, GameCustomAnimTimeline::STEP,
                                               GameCustomAnimTimeline::SPACE, GameCustomAnimTimeline::SHIFT,
                                               GameCustomAnimTimeline::SCALE, GameCustomAnimTimeline::SAMPLE};
// Listed in the order the left button walks, wrapping from 2 back to 1. The values are exact in
// binary, so the lookups by equality find them.
constexpr std::array<double, 5> kRates = {1, 0.5, 0.25, 4, 2};
constexpr std::uint32_t F = GameCustomAnimEditor::FRAME_MS;

std::string rateLabel(double rate) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", rate);
    return text;
}

}  // namespace

// An unknown mode falls back to "show". This keeps editMode_ among kModes, which switchToEditMode
// relies on when it indexes its labels.
void GameCustomAnimTimeline::setEditMode(const std::string& mode) {
    editMode_ = std::find(kModes.begin(), kModes.end(), mode) != kModes.end() ? mode : std::string(SHOW);
    switchToEditMode();
}

// A rate that equals no entry of kRates becomes 1, so 3 gives 1; a state other than "||" becomes
// ">".
void GameCustomAnimTimeline::setShow(double rate, const std::string& state) {
    currentShowRate_ = std::find(kRates.begin(), kRates.end(), rate) != kRates.end() ? rate : 1.0;
    currentShowState_ = state == SHOW_STOP ? SHOW_STOP : SHOW_PLAY;
    switchToEditMode();
}

void GameCustomAnimTimeline::onClickEditModeBtn() {
    auto it = std::find(kModes.begin(), kModes.end(), editMode_);
    editMode_ = (it == kModes.end() || it + 1 == kModes.end()) ? kModes[0] : *(it + 1);
    switchToEditMode();
}

void GameCustomAnimTimeline::switchToEditMode() {
    static const std::array<std::array<const char*, 2>, 6> labels = {{
        {"", ""}, {"<_", "_>"}, {"<-", "+>"}, {"<]", "[>"}, {">-<", "<+>"}, {".-.", ".+."},
    }};
    const auto index = std::size_t(std::find(kModes.begin(), kModes.end(), editMode_) - kModes.begin());
    if (index == 0) {
        leftLabel_ = rateLabel(currentShowRate_);
        rightLabel_ = currentShowState_;
    } else {
        leftLabel_ = labels[index][0];
        rightLabel_ = labels[index][1];
    }
    // The state is the sign on the right button, what the next press does, so "||" means playing.
    // Leaving "show" halts playback but keeps the state, and cycling back resumes it.
    editor_.setPlaying(bPlaying());
}

void GameCustomAnimTimeline::onMouseDownEditLeftBtn() { timeMouseDownEditLeft_ = wk::Clock::runtimeMs(); }
void GameCustomAnimTimeline::onMouseDownEditRightBtn() { timeMouseDownEditRight_ = wk::Clock::runtimeMs(); }

void GameCustomAnimTimeline::onMouseUpEditLeftBtn() {
    const std::int64_t pressed = timeMouseDownEditLeft_;
    timeMouseDownEditLeft_ = -1;
    // In "step" a long hold has already moved the cursor from step(), so a release counts as a
    // click only after a short press. The other modes have no repeat and act on the release,
    // however long the press was.
    if (editMode_ != STEP || (pressed >= 0 && wk::Clock::runtimeMs() - pressed < QORUtils::CLICK_DURING_MAX))
        onClickEditLeftBtn();
}

void GameCustomAnimTimeline::onMouseUpEditRightBtn() {
    const std::int64_t pressed = timeMouseDownEditRight_;
    timeMouseDownEditRight_ = -1;
    if (editMode_ != STEP || (pressed >= 0 && wk::Clock::runtimeMs() - pressed < QORUtils::CLICK_DURING_MAX))
        onClickEditRightBtn();
}

void GameCustomAnimTimeline::step(int renderCount) {
    renderCount_ = renderCount;
    if (editMode_ == STEP) {
        const std::int64_t now = wk::Clock::runtimeMs();
        // Once a press has lasted CLICK_DURING_MAX, it clicks again on each call until the release
        // sets the time back to -1.
        if (timeMouseDownEditLeft_ >= 0 && now - timeMouseDownEditLeft_ >= QORUtils::CLICK_DURING_MAX) onClickEditLeftBtn();
        if (timeMouseDownEditRight_ >= 0 && now - timeMouseDownEditRight_ >= QORUtils::CLICK_DURING_MAX) onClickEditRightBtn();
    }
    // Slow rates wait and fast rates skip: 0.25 moves one frame after 4 renders, while 4 moves
    // four frames on each render.
    if (bPlaying() && renderCount_ - showRenderCount_ >= 1.0 / currentShowRate_) {
        editor_.setCurrentFrameIndex(editor_.currentFrameIndex() + int(std::max(currentShowRate_, 1.0)));
        showRenderCount_ = renderCount_;
        editor_.applyModelToView();
    }
}

void GameCustomAnimTimeline::onClickEditLeftBtn() {
    wk::SkeletonClipNode* clip = editor_.currentClip();
    if (editMode_ == SHOW) {
        auto it = std::find(kRates.begin(), kRates.end(), currentShowRate_);
        currentShowRate_ = (it == kRates.end() || it + 1 == kRates.end()) ? kRates[0] : *(it + 1);
        leftLabel_ = rateLabel(currentShowRate_);
    } else if (editMode_ == STEP) {
        editor_.setCurrentFrameIndex(editor_.currentFrameIndex() - 1);
        editor_.applyModelToView();
    } else if (editMode_ == SPACE) {
        editor_.handleSpaceLess();
    } else if (editMode_ == SHIFT) {
        shiftBackward();
    } else if (editMode_ == SCALE) {
        if (clip) resample(*clip, -1);
    } else if (editMode_ == SAMPLE) {
        sampleLess();
    }
}

void GameCustomAnimTimeline::onClickEditRightBtn() {
    wk::SkeletonClipNode* clip = editor_.currentClip();
    if (editMode_ == SHOW) {
        if (currentShowState_ == SHOW_PLAY) {
            currentShowState_ = SHOW_STOP;
            // Playback counts from this press; with an old count the first advance would come at
            // once, even at a slow rate.
            showRenderCount_ = renderCount_;
        } else {
            currentShowState_ = SHOW_PLAY;
        }
        rightLabel_ = currentShowState_;
        editor_.setPlaying(bPlaying());
    } else if (editMode_ == STEP) {
        editor_.setCurrentFrameIndex(editor_.currentFrameIndex() + 1);
        editor_.applyModelToView();
    } else if (editMode_ == SPACE) {
        editor_.handleSpaceMore();
    } else if (editMode_ == SHIFT) {
        shiftForward();
    } else if (editMode_ == SCALE) {
        if (clip) resample(*clip, 1);
    } else if (editMode_ == SAMPLE) {
        if (clip) resample(*clip, 0, 1);
    }
}

// Start frame of a key, from the sum of the durations before it, rounded down to whole frames.
// Without a clip it is 0.
int GameCustomAnimTimeline::keyFrame(std::size_t key) const {
    const wk::SkeletonClipNode* clip = editor_.currentClip();
    std::uint64_t t = 0;
    for (std::size_t i = 0; clip && i < key && i < clip->durations().size(); ++i) t += clip->durations()[i];
    return int(t / F);
}

// Must follow direct writes to the clip's frames or durations, as these bypass the clip's own
// methods. bRebuild also has the frame list reloaded.
void GameCustomAnimTimeline::framesChanged(bool bRebuild) {
    if (auto* clip = editor_.currentClip()) clip->notifyFramesChanged();
    if (bRebuild) editor_.markFrameListReload();
    editor_.applyModelToView();
}

// Off a key, the cursor jumps back to the nearest earlier key and the clip stays as it is. On a
// key other than the first, the key moves one frame earlier and the cursor goes with it.
void GameCustomAnimTimeline::shiftBackward() {
    wk::SkeletonClipNode* clip = editor_.currentClip();
    const int c = editor_.currentFrameIndex();
    if (!clip || c <= 0 || clip->frames().empty()) return;
    const std::size_t n = clip->frames().size();
    const int L = keyFrame(n - 1);
    if (c > L) {
        editor_.setCurrentFrameIndex(L);
    } else {
        std::size_t k = 0;
        while (k + 1 < n && keyFrame(k + 1) <= c) ++k;
        if (keyFrame(k) != c) {
            editor_.setCurrentFrameIndex(keyFrame(k));
        } else if (k >= 1) {
            auto& d = clip->durations();
            // With the neighbour just one frame away, shortening its duration would put both keys
            // on the same frame, so the poses trade places and the timing stays.
            if (keyFrame(k - 1) == c - 1) {
                std::swap(clip->frames()[k - 1], clip->frames()[k]);
            } else {
                // What the previous key loses this key gains, so later keys keep their places:
                // keys at 0, 3, 5 with the cursor on 3 become 0, 2, 5. The last key passes nothing
                // on, so the clip gets one frame shorter.
                d[k - 1] -= F;
                if (k + 1 < n) d[k] += F;
            }
            editor_.setCurrentFrameIndex(c - 1);
            framesChanged(true);
            return;
        }
    }
    editor_.applyModelToView();
}

// Mirrors shiftBackward, but does nothing from the last key onwards, so this direction cannot
// lengthen the clip.
void GameCustomAnimTimeline::shiftForward() {
    wk::SkeletonClipNode* clip = editor_.currentClip();
    const int c = editor_.currentFrameIndex();
    if (!clip || c < 0 || clip->frames().empty()) return;
    const std::size_t n = clip->frames().size();
    if (c >= keyFrame(n - 1)) return;
    std::size_t k = 0;
    while (k + 1 < n && keyFrame(k + 1) <= c) ++k;
    if (keyFrame(k) != c) {
        editor_.setCurrentFrameIndex(keyFrame(k + 1));
        editor_.applyModelToView();
        return;
    }
    auto& d = clip->durations();
    if (keyFrame(k + 1) == c + 1) {
        std::swap(clip->frames()[k], clip->frames()[k + 1]);
        editor_.setCurrentFrameIndex(c + 1);
    } else {
        d[k] -= F;
        // The first key has to stay at frame 0. Shortening its duration instead pulls all later
        // keys one frame earlier: 0, 3, 5 becomes 0, 2, 4, and the cursor stays.
        if (k > 0) {
            d[k - 1] += F;
            editor_.setCurrentFrameIndex(c + 1);
        }
    }
    framesChanged(true);
}

// Searches for the smallest key interval that leaves fewer keys than now. Below three keys there
// is nothing to drop, since resample keeps the first and last pose.
void GameCustomAnimTimeline::sampleLess() {
    wk::SkeletonClipNode* clip = editor_.currentClip();
    if (!clip || clip->frames().size() < 3) return;
    const double length = clip->totalDuration();
    for (int n = 1;; ++n) {
        const double s = double(F) * n;
        // resample yields m keys before the end plus the closing one. Five keys over 4 frames:
        // interval 1 gives 5, no gain; interval 2 gives 3, so keys land on 0, 2 and 4.
        const long long m = std::max(1LL, static_cast<long long>(std::ceil(length / s)));
        if (m + 1 < static_cast<long long>(clip->frames().size())) {
            resample(*clip, 0, n);
            return;
        }
        if (s >= length) return;
    }
}

// Samples the old motion at even steps and stretches it to the new length. "scale" uses the
// default interval of 1, so it also leaves a key on each frame.
void GameCustomAnimTimeline::resample(wk::SkeletonClipNode& clip, int deltaFrameCount, int intervalFrameCount) {
    const std::size_t n = clip.frames().size();
    if (n < 2 || intervalFrameCount < 1) return;
    const double T = clip.totalDuration();
    const double Tn = T + double(F) * deltaFrameCount;
    // A clip of length 0 has nothing to scale; no key may pass the labels' range.
    if (T <= 0 || Tn <= 0 || Tn >= double(GameCustomAnimEditor::FRAME_LIMIT) * F) return;
    // The old keys are copied first because clearFrames empties the clip they are read from.
    scratchPoses_.assign(clip.frames().begin(), clip.frames().end());
    scratchDurations_.assign(clip.durations().begin(), clip.durations().end());
    clip.clearFrames();
    const std::uint32_t s = F * std::uint32_t(intervalFrameCount);
    clip.addFrame(scratchPoses_[0], s);
    double t = s;
    std::size_t i = 0;
    double a = 0;
    for (; t < Tn; t += s) {
        // u is the new time t mapped onto the old clip, and a is the old start time of key i. Both
        // only grow, so i never has to go back. Scaling 4 frames to 3 reads new frame 1 at old
        // frame 4/3.
        const double u = t * T / Tn;
        while (i + 1 < n && a + scratchDurations_[i] < u) a += scratchDurations_[i++];
        const std::size_t j = std::min(i + 1, n - 1);
        const double f = scratchDurations_[i] > 0 ? (u - a) / scratchDurations_[i] : 0.0;
        // The pose starts as a copy of key i, so joints the next key lacks keep their values from
        // key i.
        wk::SkeletonPose pose = scratchPoses_[i];
        const auto& next = scratchPoses_[j].jointPoses;
        for (std::size_t q = 0; q < pose.jointPoses.size() && q < next.size(); ++q) {
            auto& jp = pose.jointPoses[q];
            jp.orientation = wk::AnimMath::slerp(jp.orientation, next[q].orientation, f);
            jp.translation += f * (next[q].translation - jp.translation);
        }
        clip.addFrame(std::move(pose), s);
    }
    clip.addFrame(scratchPoses_[n - 1], 0);
    auto& d = clip.durations();
    // The loop leaves t at or past the end, so the last sampled key gives back the excess. For 5
    // frames at interval 2, t stops at 6 and the durations become 2, 2, 1, then 0 for the closing
    // key.
    d[d.size() - 2] = std::uint32_t(std::llround(s - (t - Tn)));
    framesChanged(true);
}
