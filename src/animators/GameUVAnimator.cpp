#include "animators/GameUVAnimator.h"

#include <cmath>
#include <utility>

double UVClip::totalDuration() const {
    double total = 0.0;
    for (const UVFrame& f : frames) total += f.duration;
    return total;
}

UVFrame UVClip::sample(double t) const {
    if (frames.empty()) return {};
    const double total = totalDuration();
    if (total <= 0.0) return frames.front();
    if (looping) {
        t = std::fmod(t, total);
        if (t < 0.0) t += total;
    } else if (t <= 0.0) {
        return frames.front();
    } else if (t >= total) {
        return frames.back();
    }
    double start = 0.0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const UVFrame& a = frames[i];
        if (a.duration == 0 || t >= start + a.duration) {
            start += a.duration;
            continue;
        }
        // A looping clip blends its last key into its first.
        const UVFrame& b = i + 1 < frames.size() ? frames[i + 1] : frames.front();
        const double k = (t - start) / a.duration;
        auto mix = [k](double x, double y) { return x + (y - x) * k; };
        UVFrame out;
        out.offsetU = mix(a.offsetU, b.offsetU);
        out.offsetV = mix(a.offsetV, b.offsetV);
        out.scaleU = mix(a.scaleU, b.scaleU);
        out.scaleV = mix(a.scaleV, b.scaleV);
        out.rotation = mix(a.rotation, b.rotation);
        out.duration = a.duration;
        return out;
    }
    return frames.back();
}

void UVAnimationSet::addClip(UVClip clip) {
    std::string name = clip.name;
    clips_[name] = std::move(clip);
}

const UVClip* UVAnimationSet::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

UVClip* UVAnimationSet::clip(const std::string& name) {
    return const_cast<UVClip*>(std::as_const(*this).clip(name));
}

void UVClipState::phase(double p, double absoluteTime, double total) {
    time = p * total;
    offset = absoluteTime - time;
}

GameUVAnimator::GameUVAnimator(const UVAnimationSet* animationSet, const std::string& firstClipName)
    : set_(animationSet) {
    play(firstClipName);
}

void GameUVAnimator::play(const std::string& clipName, double limit, double phase, bool autoOffset, double offset) {
    const UVClip* clip = set_ ? set_->clip(clipName) : nullptr;
    if (!clip) return;
    activeName_ = clipName;
    UVClipState& state = states_[clipName];
    state.limit = limit;
    if (autoOffset) {
        state.phase(phase, absoluteTime_, clip->totalDuration());
    } else {
        state.offset = offset;
        state.time = absoluteTime_ - offset;
    }
    evaluate();
}

void GameUVAnimator::deltaUpdate(double milliseconds) {
    absoluteTime_ += milliseconds;
    if (UVClipState* state = activeState()) state->time = absoluteTime_ - state->offset;
    evaluate();
}

UVClipState* GameUVAnimator::activeState() {
    return const_cast<UVClipState*>(std::as_const(*this).activeState());
}

const UVClipState* GameUVAnimator::activeState() const {
    auto it = states_.find(activeName_);
    return it == states_.end() ? nullptr : &it->second;
}

void GameUVAnimator::evaluate() {
    const UVClip* clip = set_ ? set_->clip(activeName_) : nullptr;
    UVClipState* state = activeState();
    current_ = clip && state ? clip->sample(state->time) : UVFrame{};
}
