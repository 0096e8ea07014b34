#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace wk {

// Completions that workers (or main-thread code that must not call back synchronously) hand to
// the main thread. post() may be called from any thread; drain() runs on the main thread, in
// arrival order, the tasks that were queued when it began (tasks posted meanwhile run at the
// next drain, so a task that re-posts itself cannot stall a frame).
class MainThreadQueue {
public:
    void post(std::function<void()> task);
    // Returns the number of tasks run.
    std::size_t drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::function<void()>> running_;
};

}  // namespace wk
