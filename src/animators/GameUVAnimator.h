#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One key of a UV clip: offset, scale and rotation (degrees) of the texture coordinates, held
// for duration milliseconds while blending toward the next key.
struct UVFrame {
    double offsetU = 0.0;
    double offsetV = 0.0;
    double scaleU = 1.0;
    double scaleV = 1.0;
    double rotation = 0.0;
    std::uint32_t duration = 0;
};

// A named list of UV keys played in order. The clip's length is the sum of the durations, so
// the last key (usually lasting 0) is where the clip ends and, looping, starts again.
struct UVClip {
    std::string name;
    std::vector<UVFrame> frames;
    bool looping = true;

    double totalDuration() const;
    // The interpolated transform at clip time t (wrapped when looping, else clamped).
    UVFrame sample(double t) const;
};

// A set of UV clips by name, shared by the animators that play them.
class UVAnimationSet {
public:
    void addClip(UVClip clip);
    const UVClip* clip(const std::string& name) const;
    // The owner of a set may change its clips' keys; animators playing them see the change.
    UVClip* clip(const std::string& name);
    bool hasClip(const std::string& name) const { return clip(name) != nullptr; }

private:
    std::map<std::string, UVClip> clips_;
};

// The play state of one clip: time counts from offset on the animator's clock.
struct UVClipState {
    double time = 0.0;
    double offset = 0.0;
    double limit = 2147483647.0;
    // Sets the clip position to a fraction of its length and re-bases the offset.
    void phase(double p, double absoluteTime, double total);
};

// Plays UV clips of a set on its own millisecond clock. Its owner moves the clock with
// deltaUpdate; nothing else advances it. Starting on a clip plays it at once with no end time,
// phase 0 and automatic offset, so a looping clip repeats for as long as it is advanced.
class GameUVAnimator {
public:
    GameUVAnimator(const UVAnimationSet* animationSet, const std::string& firstClipName);

    // Plays a clip from now on; an unknown name leaves the current clip.
    void play(const std::string& clipName, double limit = 2147483647.0, double phase = 0.0,
              bool autoOffset = true, double offset = 0.0);
    void deltaUpdate(double milliseconds);

    double absoluteTime() const { return absoluteTime_; }
    const std::string& activeClipName() const { return activeName_; }
    UVClipState* activeState();
    const UVClipState* activeState() const;
    // The transform of the active clip at its state's time (the identity without a clip).
    const UVFrame& current() const { return current_; }

private:
    void evaluate();

    const UVAnimationSet* set_;
    std::string activeName_;
    std::map<std::string, UVClipState> states_;
    double absoluteTime_ = 0.0;
    UVFrame current_;
};
