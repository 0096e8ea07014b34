/*
 * Checks the order in which a signal calls its listeners and what happens when listeners come or
 * go, also in the middle of an emit. The listeners write to locals captured by reference, which
 * the tests compare after emitting.
 */
#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wk {
namespace {

TEST(SignalTest, HigherPriorityFirstThenInsertionOrder) {
    Signal<> s;
    std::vector<std::string> order;
    s.connect([&] { order.push_back("a0"); }, 0);
    s.connect([&] { order.push_back("b2"); }, 2);
    s.connect([&] { order.push_back("c0"); }, 0);
    s.connect([&] { order.push_back("d2"); }, 2);
    s.emit();
    EXPECT_EQ(order, (std::vector<std::string>{"b2", "d2", "a0", "c0"}));
}

TEST(SignalTest, OnceListenerRunsOnce) {
    Signal<int> s;
    int sum = 0;
    auto c = s.connect([&](int v) { sum += v; }, 0, true);
    s.emit(3);
    s.emit(4);
    EXPECT_EQ(sum, 3);
    EXPECT_FALSE(c.connected());
}

TEST(SignalTest, ListenerAddedDuringDispatchRunsFromNextDispatch) {
    Signal<> s;
    int late = 0;
    bool added = false;
    s.connect([&] {
        if (!added) {
            added = true;
            // The running emit must not call it, whatever its priority; `added` keeps the second
            // emit from connecting another.
            s.connect([&] { ++late; }, 10);
        }
    });
    s.emit();
    EXPECT_EQ(late, 0);
    s.emit();
    EXPECT_EQ(late, 1);
}

TEST(SignalTest, DisconnectDuringDispatchSkipsLaterListener) {
    Signal<> s;
    int second = 0;
    Connection c2;
    // c2 is captured by reference because it is only assigned on the next line, before the emit.
    s.connect([&] { c2.disconnect(); });
    c2 = s.connect([&] { ++second; });
    s.emit();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(s.listenerCount(), 1u);
}

TEST(SignalTest, ScopedConnectionDisconnectsAndOutlivesSignal) {
    int hits = 0;
    auto sig = std::make_unique<Signal<>>();
    {
        ScopedConnection sc = sig->connect([&] { ++hits; });
        sig->emit();
    }
    sig->emit();
    EXPECT_EQ(hits, 1);
    // Still alive when the signal is destroyed, and must then report itself disconnected.
    ScopedConnection late = sig->connect([&] { ++hits; });
    sig.reset();
    EXPECT_FALSE(late.connected());
}

}  // namespace
}  // namespace wk
