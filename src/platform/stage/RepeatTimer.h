#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Signal.h"

namespace wk {

// A wall-clock timer (wk::Clock::runtimeMs) that fires tick every periodMs while running.
// Timers are fired by the pump (fireDue) once per iteration at most: missed periods are
// skipped, never caught up. repeatCount 0 repeats forever; otherwise the timer stops itself
// after that many ticks. Running timers are kept in one class-wide list, because the pump has
// to find them without each owner registering with it.
class RepeatTimer {
public:
    explicit RepeatTimer(int periodMs, int repeatCount = 0);
    ~RepeatTimer();
    RepeatTimer(const RepeatTimer&) = delete;
    RepeatTimer& operator=(const RepeatTimer&) = delete;

    // Starting a running timer does nothing; the first tick is one period after the start.
    void start();
    void stop();
    // Stops and clears fireCount.
    void reset();
    bool isRunning() const { return running_; }
    int fireCount() const { return fireCount_; }
    int periodMs() const { return periodMs_; }
    // Takes effect from the next tick.
    void setPeriodMs(int periodMs);
    int repeatCount() const { return repeatCount_; }

    Signal<> tick;

    // Fires every running timer that is due at nowMs (once each). Timers started by a tick
    // handler wait for their own first period.
    static void fireDue(std::int64_t nowMs);
    static void fireDue();  // at Clock::runtimeMs()
    static std::size_t runningCount();

private:
    void fireIfDue(std::int64_t nowMs);

    int periodMs_;
    int repeatCount_;
    bool running_ = false;
    int fireCount_ = 0;
    std::int64_t nextDueMs_ = 0;

    static std::vector<RepeatTimer*>& registry();
};

}  // namespace wk
