#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace wk {

namespace detail {
struct SlotState {
    bool alive = true;
};
}  // namespace detail

// A handle on one listener. Disconnecting is safe at any time, also from inside the dispatch
// that is running the listener, and after the signal itself is gone.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotState> state) : state_(std::move(state)) {}

    void disconnect() {
        if (auto s = state_.lock()) s->alive = false;
        state_.reset();
    }
    bool connected() const {
        auto s = state_.lock();
        return s && s->alive;
    }

private:
    std::weak_ptr<detail::SlotState> state_;
};

// Disconnects when it goes out of scope: the "weak" listener of an owner that may die first.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT(google-explicit-constructor)
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = Connection(); }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.disconnect();
            c_ = std::move(o.c_);
            o.c_ = Connection();
        }
        return *this;
    }
    ~ScopedConnection() { c_.disconnect(); }

    void disconnect() { c_.disconnect(); }
    bool connected() const { return c_.connected(); }

private:
    Connection c_;
};

// Synchronous listener list. Higher priority runs first, equal priorities in the order they were
// added; one-shot listeners disconnect before they run; a listener added during a dispatch does
// not run in that dispatch. Dispatch allocates nothing once the list is built.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Handler handler, int priority = 0, bool once = false) {
        Slot slot{std::make_shared<detail::SlotState>(), std::move(handler), priority, once, nextSeq_++};
        Connection c(slot.state);
        if (depth_ > 0) {
            pending_.push_back(std::move(slot));
        } else {
            insertSorted(std::move(slot));
        }
        return c;
    }

    void emit(Args... args) {
        ++depth_;
        const std::size_t n = slots_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // slots_ never changes size inside a dispatch, so index i stays valid.
            auto& slot = slots_[i];
            if (!slot.state->alive) continue;
            if (slot.once) slot.state->alive = false;
            auto state = slot.state;  // keeps the flag alive if the handler drops the signal's owner
            slot.handler(args...);
            (void)state;
        }
        if (--depth_ == 0) settle();
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const auto& s : slots_) n += s.state->alive ? 1 : 0;
        for (const auto& s : pending_) n += s.state->alive ? 1 : 0;
        return n;
    }

    void disconnectAll() {
        for (auto& s : slots_) s.state->alive = false;
        for (auto& s : pending_) s.state->alive = false;
        if (depth_ == 0) settle();
    }

    ~Signal() {
        for (auto& s : slots_) s.state->alive = false;
        for (auto& s : pending_) s.state->alive = false;
    }

private:
    struct Slot {
        std::shared_ptr<detail::SlotState> state;
        Handler handler;
        int priority;
        bool once;
        std::uint64_t seq;
    };

    void insertSorted(Slot slot) {
        auto it = slots_.begin();
        while (it != slots_.end() && it->priority >= slot.priority) ++it;
        slots_.insert(it, std::move(slot));
    }

    void settle() {
        std::erase_if(slots_, [](const Slot& s) { return !s.state->alive; });
        if (!pending_.empty()) {
            auto pending = std::move(pending_);
            pending_.clear();
            for (auto& s : pending)
                if (s.state->alive) insertSorted(std::move(s));
        }
    }

    std::vector<Slot> slots_;
    std::vector<Slot> pending_;
    int depth_ = 0;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace wk
