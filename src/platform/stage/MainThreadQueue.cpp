#include "platform/stage/MainThreadQueue.h"

namespace wk {

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return 0;
        running_.swap(tasks_);
    }
    std::size_t n = 0;
    // A task that throws must not drop the tasks behind it: they are put back in front.
    try {
        for (; n < running_.size(); ++n) running_[n]();
    } catch (...) {
        std::lock_guard lock(mutex_);
        tasks_.insert(tasks_.begin(), std::make_move_iterator(running_.begin() + static_cast<std::ptrdiff_t>(n) + 1),
                      std::make_move_iterator(running_.end()));
        running_.clear();
        throw;
    }
    running_.clear();
    return n;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace wk
