#pragma once

#include "platform/scene/Skeleton.h"

#include <cstdint>
#include <string>
#include <vector>

class GameCustomAnimEditor;

namespace wk {
class SkeletonClipNode;
}

// The editor's time axis: six edit modes whose left and right buttons play, step, space, shift,
// scale and resample the edited clip; press times come from the runtime clock.
class GameCustomAnimTimeline {
public:
    static constexpr const char* SHOW = "show";
    static constexpr const char* STEP = "step";
    static constexpr const char* SPACE = "space";
    static constexpr const char* SHIFT = "shift";
    static constexpr const char* SCALE = "scale";
    static constexpr const char* SAMPLE = "sample";
    static constexpr const char* SHOW_PLAY = ">";
    static constexpr const char* SHOW_STOP = "||";

    explicit GameCustomAnimTimeline(GameCustomAnimEditor& editor) : editor_(editor) {}

    const std::string& editMode() const { return editMode_; }
    void setEditMode(const std::string& mode);
    double currentShowRate() const { return currentShowRate_; }
    const std::string& currentShowState() const { return currentShowState_; }
    void setShow(double rate, const std::string& state);
    bool bPlaying() const { return editMode_ == SHOW && currentShowState_ == SHOW_STOP; }
    const std::string& leftLabel() const { return leftLabel_; }
    const std::string& rightLabel() const { return rightLabel_; }

    void onClickEditModeBtn();
    void switchToEditMode();
    void onMouseDownEditLeftBtn();
    void onMouseDownEditRightBtn();
    void onMouseUpEditLeftBtn();
    void onMouseUpEditRightBtn();
    void onClickEditLeftBtn();
    void onClickEditRightBtn();
    // The editor closed: no press is held, and the step count starts again with the next opening.
    void resetForClosing() {
        timeMouseDownEditLeft_ = timeMouseDownEditRight_ = -1;
        renderCount_ = showRenderCount_ = 0;
    }
    // The editor's step: the hold repeat of "step", then playback.
    void step(int renderCount);

    void shiftBackward();
    void shiftForward();
    void sampleLess();
    // Rebuilds the keys every intervalFrameCount frames over the length changed by deltaFrameCount.
    void resample(wk::SkeletonClipNode& clip, int deltaFrameCount, int intervalFrameCount = 1);

private:
    int keyFrame(std::size_t key) const;
    void framesChanged(bool bRebuild);

    GameCustomAnimEditor& editor_;
    std::string editMode_ = SHOW;
    double currentShowRate_ = 1;
    std::string currentShowState_ = SHOW_PLAY;
    std::string leftLabel_ = "1.0";
    std::string rightLabel_ = SHOW_PLAY;
    std::int64_t timeMouseDownEditLeft_ = -1;
    std::int64_t timeMouseDownEditRight_ = -1;
    int showRenderCount_ = 0;
    int renderCount_ = 0;
    std::vector<wk::SkeletonPose> scratchPoses_;
    std::vector<std::uint32_t> scratchDurations_;
};
