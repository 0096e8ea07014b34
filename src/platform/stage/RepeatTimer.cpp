#include "platform/stage/RepeatTimer.h"

#include <algorithm>

#include "platform/core/Clock.h"

namespace wk {

std::vector<RepeatTimer*>& RepeatTimer::registry() {
    static std::vector<RepeatTimer*> timers;
    return timers;
}

RepeatTimer::RepeatTimer(int periodMs, int repeatCount)
    : periodMs_(std::max(1, periodMs)), repeatCount_(std::max(0, repeatCount)) {}

RepeatTimer::~RepeatTimer() { stop(); }

void RepeatTimer::start() {
    if (running_) return;
    running_ = true;
    nextDueMs_ = Clock::runtimeMs() + periodMs_;
    registry().push_back(this);
}

void RepeatTimer::stop() {
    if (!running_) return;
    running_ = false;
    // Null the slot rather than erase it: fireDue may be walking the list right now.
    auto& r = registry();
    std::replace(r.begin(), r.end(), this, static_cast<RepeatTimer*>(nullptr));
}

void RepeatTimer::reset() {
    stop();
    fireCount_ = 0;
}

void RepeatTimer::setPeriodMs(int periodMs) { periodMs_ = std::max(1, periodMs); }

void RepeatTimer::fireIfDue(std::int64_t nowMs) {
    if (!running_ || nowMs < nextDueMs_) return;
    // Skip the periods that were missed; the next tick stays on the original grid.
    const std::int64_t late = nowMs - nextDueMs_;
    nextDueMs_ += (late / periodMs_ + 1) * periodMs_;
    ++fireCount_;
    if (repeatCount_ > 0 && fireCount_ >= repeatCount_) stop();
    tick.emit();
}

void RepeatTimer::fireDue(std::int64_t nowMs) {
    auto& r = registry();
    // Timers started during this pass are appended past n and wait for the next one.
    const std::size_t n = r.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (RepeatTimer* t = r[i]) t->fireIfDue(nowMs);
    }
    std::erase(r, nullptr);
}

void RepeatTimer::fireDue() { fireDue(Clock::runtimeMs()); }

std::size_t RepeatTimer::runningCount() {
    const auto& r = registry();
    return static_cast<std::size_t>(std::count_if(r.begin(), r.end(), [](const RepeatTimer* t) { return t; }));
}

}  // namespace wk
