/*
 * Answers each clock read from an installed source if there is one and from the system clock
 * otherwise, so an empty function object means the real clock.
 */
#include "platform/core/Clock.h"

#include <chrono>

namespace wk {

namespace {

std::int64_t steadyMs() {
    // Zero is the first call that reaches this function, so time spent on a replaced source before
    // that is not counted.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

std::function<std::int64_t()>& runtimeSource() {
    static std::function<std::int64_t()> source;
    return source;
}

std::function<std::time_t()>& nowSource() {
    static std::function<std::time_t()> source;
    return source;
}

}  // namespace

std::int64_t Clock::runtimeMs() {
    auto& s = runtimeSource();
    return s ? s() : steadyMs();
}

std::time_t Clock::now() {
    auto& s = nowSource();
    return s ? s() : std::time(nullptr);
}

void Clock::setRuntimeSource(std::function<std::int64_t()> source) { runtimeSource() = std::move(source); }
void Clock::setNowSource(std::function<std::time_t()> source) { nowSource() = std::move(source); }

void Clock::resetSources() {
    runtimeSource() = nullptr;
    nowSource() = nullptr;
}

}  // namespace wk
