#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace wk {

// The two wall clocks screens may read: the runtime millisecond counter (since start) and the
// local date and time. World logic never reads either; it counts 40 ms renders. Tests replace
// both sources.
class Clock {
public:
    static std::int64_t runtimeMs();
    static std::time_t now();

    static void setRuntimeSource(std::function<std::int64_t()> source);
    static void setNowSource(std::function<std::time_t()> source);
    static void resetSources();
};

}  // namespace wk
