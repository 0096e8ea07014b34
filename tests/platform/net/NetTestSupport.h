#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/stage/MainThreadQueue.h"

namespace wk::test {

// Runs the queue's completions until done() holds or the time is up; returns done().
inline bool pumpUntil(MainThreadQueue& queue, const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (queue.drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs the queue for a while, for checks that nothing arrives.
inline void pumpFor(MainThreadQueue& queue, int ms) {
    pumpUntil(queue, [] { return false; }, ms);
}

}  // namespace wk::test
