#pragma once

#include "platform/anim/AnimationNode.h"
#include "platform/anim/ClipTiming.h"
#include "platform/anim/SkeletonAnimationState.h"

#include <cstdint>
#include <vector>

namespace wk {

struct SkeletonClipData;

// A keyframed skeleton clip. durations[i] is the time from frame i to frame i + 1 in ms; the last
// is 0 unless joinLastFrame blends the last frame back into the first. Frames may be sparse.
// Frames and durations may be edited in place; notifyFramesChanged then re-derives the timing.
// A segment of duration 0 is passed at once; a clip of total duration 0 holds its last frame.
class SkeletonClipNode : public AnimationNode {
public:
    SkeletonClipNode() = default;
    explicit SkeletonClipNode(std::string name) : AnimationNode(std::move(name)) {}
    // A node with a loaded clip's name, looping flag, frames and durations.
    static std::shared_ptr<SkeletonClipNode> fromClipData(const SkeletonClipData& data);

    bool looping = false;
    bool highQuality = false;  // slerp between keys; nlerp otherwise
    bool fixedFrameRate = false;
    bool joinLastFrame = false;

    std::vector<SkeletonPose>& frames() { return frames_; }
    const std::vector<SkeletonPose>& frames() const { return frames_; }
    std::vector<std::uint32_t>& durations() { return durations_; }
    const std::vector<std::uint32_t>& durations() const { return durations_; }

    void addFrame(SkeletonPose pose, std::uint32_t duration);
    // Index past the end appends; removing a bad index does nothing.
    void insertFrame(std::size_t index, SkeletonPose pose, std::uint32_t duration);
    void removeFrame(std::size_t index);
    // Drops every frame and duration.
    void clearFrames();
    // Re-derives key times and the total after frames or durations were edited in place.
    void notifyFramesChanged();
    // Bumped by every change of the frames, so states know to sample again.
    std::uint64_t framesVersion() const { return version_; }

    // Sum of the durations of the frames the clip holds.
    double totalDuration() const { return timing_.total(); }
    // The pose at a clip position (wrapped when looping, else clamped). out is resized to the
    // frame's joint count and reuses its joint poses.
    void sample(double position, SkeletonPose& out) const;

    std::unique_ptr<AnimationState> createState(AnimatorBase& animator) override;

private:
    std::vector<SkeletonPose> frames_;
    std::vector<std::uint32_t> durations_;
    ClipTiming timing_;
    std::uint64_t version_ = 0;
};

// The play state of a skeleton clip. Its pose is sampled again only when its position or the
// clip's frames changed since the last query.
class SkeletonClipState : public SkeletonAnimationState {
public:
    SkeletonClipState(AnimatorBase& animator, std::shared_ptr<AnimationNode> node);

    SkeletonClipNode& clip() const { return *clip_; }
    double totalDuration() const override { return clip_->totalDuration(); }
    const SkeletonPose& skeletonPose(const Skeleton* skeleton) override;

private:
    SkeletonClipNode* clip_;
    SkeletonPose pose_;
    double sampledAt_ = 0.0;
    std::uint64_t sampledVersion_ = 0;
    bool sampled_ = false;
};

}  // namespace wk
