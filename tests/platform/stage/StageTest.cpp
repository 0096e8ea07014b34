/*
 * Checks the frame loop of Stage and the two sources of work it runs, RepeatTimer and
 * MainThreadQueue. A step runs posted completions, then due timers, then EnterFrame listeners,
 * then Render listeners if a render was requested. Time comes from a fake clock, so timers are
 * tested with exact numbers and no waiting. Running timers are tracked for the whole process
 * through static functions, so a test that left one running would disturb others.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/display/Shape2D.h"
#include "platform/stage/RepeatTimer.h"
#include "platform/stage/Stage.h"

namespace wk {
namespace {

// Installs a time source that reads now on each query, so a test moves time by changing the field.
// The source holds this object's address, so the object must stay in place while it is installed.
class FakeClock {
public:
    FakeClock() {
        Clock::setRuntimeSource([this] { return now; });
    }
    // Without the reset Clock would go on calling a lambda that points at a destroyed object.
    ~FakeClock() { Clock::resetSources(); }
    std::int64_t now = 1000;
};

TEST(Stage, ListenersRunByPriorityThenInsertionOrder) {
    Stage stage(100, 100);
    std::string log;
    stage.listen(StageEvent::EnterFrame, [&] { log += "a0 "; }, 0);
    stage.listen(StageEvent::EnterFrame, [&] { log += "b2 "; }, 2);
    stage.listen(StageEvent::EnterFrame, [&] { log += "c1 "; }, 1);
    stage.listen(StageEvent::EnterFrame, [&] { log += "d2 "; }, 2);
    // The last argument makes the listener run once, so it is absent from the second log. It
    // shares priority 1 with "c1" and was added later, so it follows it.
    stage.listen(StageEvent::EnterFrame, [&] { log += "once "; }, 1, true);
    stage.runEnterFrame();
    EXPECT_EQ(log, "b2 d2 c1 once a0 ");
    log.clear();
    stage.runEnterFrame();
    EXPECT_EQ(log, "b2 d2 c1 a0 ");
}

TEST(Stage, RenderOnlyWhenRequestedAndAtMostOncePerFrame) {
    Stage stage(100, 100);
    int renders = 0;
    stage.listen(StageEvent::Render, [&] {
        ++renders;
        // A request made inside a render asks for the next frame's render.
        stage.requestRender();
    });
    stage.step();
    EXPECT_EQ(renders, 0);
    // Two requests before a step merge into one render.
    stage.requestRender();
    stage.requestRender();
    stage.step();
    EXPECT_EQ(renders, 1);
    // No request is made out here; the one made inside the previous render is what this step
    // serves.
    stage.step();
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(stage.renderCount(), 2u);
    // All three steps count as frames, including the first, which rendered nothing.
    EXPECT_EQ(stage.frameCount(), 3u);
}

TEST(Stage, ListenerAddedDuringRenderRunsFromTheNextRender) {
    // The take-over pattern: the level loop at priority 2 and a hand-over at 0 that adds the
    // next level's loop during its own dispatch.
    Stage stage(100, 100);
    std::vector<std::string> log;
    stage.listen(StageEvent::Render, [&] { log.push_back("old"); }, 2);
    stage.listen(
        StageEvent::Render,
        [&] {
            log.push_back("takeover");
            // Adds to the listener list while that list is being dispatched, at the same priority
            // as the running listener. The new entry must wait for the next render, or two level
            // loops would run in one frame.
            stage.listen(StageEvent::Render, [&] { log.push_back("new"); }, 0);
        },
        0, true);
    stage.requestRender();
    stage.step();
    EXPECT_EQ(log, (std::vector<std::string>{"old", "takeover"}));
    log.clear();
    stage.requestRender();
    stage.step();
    EXPECT_EQ(log, (std::vector<std::string>{"old", "new"}));
}

TEST(Stage, StepRunsCompletionsTimersEnterFrameThenRender) {
    // Has to be in place before timer.start(), which sets the first due time: 1000 + 40 = 1040.
    FakeClock clock;
    Stage stage(100, 100);
    std::vector<std::string> log;
    RepeatTimer timer(40);
    timer.tick.connect([&] { log.push_back("timer"); });
    timer.start();
    stage.listen(StageEvent::EnterFrame, [&] { log.push_back("enter"); });
    stage.listen(StageEvent::Render, [&] { log.push_back("render"); });
    // Posted after the other listeners were added but expected first, so the order in the log
    // comes from step() and not from registration.
    stage.mainQueue().post([&] { log.push_back("completion"); });
    stage.requestRender();
    clock.now += 40;
    stage.step();
    EXPECT_EQ(log, (std::vector<std::string>{"completion", "timer", "enter", "render"}));
}

TEST(Stage, ResizeOnlyOnChangeAndActivation) {
    Stage stage(100, 50);
    int resizes = 0, act = 0, deact = 0;
    stage.listen(StageEvent::Resize, [&] { ++resizes; });
    stage.listen(StageEvent::Activate, [&] { ++act; });
    stage.listen(StageEvent::Deactivate, [&] { ++deact; });
    stage.setSize(100, 50);
    EXPECT_EQ(resizes, 0);
    stage.setSize(640, 480);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage.width(), 640);
    EXPECT_EQ(stage.height(), 480);
    stage.deactivate();
    EXPECT_FALSE(stage.active());
    stage.activate();
    EXPECT_EQ(act, 1);
    EXPECT_EQ(deact, 1);
}

TEST(Stage, FocusReturnsToStageWhenItsNodeLeaves) {
    Stage stage(100, 100);
    Shape2D field;
    stage.root().addChild(field);
    std::vector<Node2D*> changes;
    stage.focusChanged.connect([&](Node2D* n) { changes.push_back(n); });
    stage.setFocus(&field);
    EXPECT_EQ(stage.focus(), &field);
    // Taking the focused node off the stage clears the focus and reports it with a null pointer,
    // so focusChanged listeners must accept null.
    stage.root().removeChild(field);
    EXPECT_EQ(stage.focus(), nullptr);
    EXPECT_EQ(changes, (std::vector<Node2D*>{&field, nullptr}));
}

TEST(RepeatTimer, FiresOncePerPeriodAndSkipsMissedPeriods) {
    FakeClock clock;
    RepeatTimer t(40);
    t.start();
    EXPECT_TRUE(t.isRunning());
    // fireDue() is given the time directly, so the clock stays at 1000. The first tick is due at
    // 1040, and 1039 is too early.
    RepeatTimer::fireDue(clock.now + 39);
    EXPECT_EQ(t.fireCount(), 0);
    RepeatTimer::fireDue(clock.now + 40);
    EXPECT_EQ(t.fireCount(), 1);
    // 250 ms late: one tick, and the next stays on the 40 ms grid (due at 1320).
    RepeatTimer::fireDue(clock.now + 290);
    EXPECT_EQ(t.fireCount(), 2);
    RepeatTimer::fireDue(clock.now + 319);
    EXPECT_EQ(t.fireCount(), 2);
    RepeatTimer::fireDue(clock.now + 320);
    EXPECT_EQ(t.fireCount(), 3);

    t.stop();
    RepeatTimer::fireDue(clock.now + 1000);
    EXPECT_EQ(t.fireCount(), 3);
    // stop() keeps the count; only reset() clears it.
    t.reset();
    EXPECT_EQ(t.fireCount(), 0);
    EXPECT_FALSE(t.isRunning());
}

TEST(RepeatTimer, RepeatCountStartStopInsideTicksAndDestruction) {
    FakeClock clock;
    RepeatTimer limited(10, 2);
    limited.start();
    // Passes the times 1010 to 1050. The timer stops itself after its second tick, so the last
    // three calls do nothing.
    for (int i = 1; i <= 5; ++i) RepeatTimer::fireDue(clock.now + 10 * i);
    EXPECT_EQ(limited.fireCount(), 2);
    EXPECT_FALSE(limited.isRunning());

    // A timer started from a tick waits for its own period; one destroyed by another's tick
    // is never touched again.
    auto victim = std::make_unique<RepeatTimer>(10);
    victim->start();
    RepeatTimer late(10);
    RepeatTimer first(10);
    // Changes the set of running timers while fireDue() is working through it: one is added, and
    // one that is due at the same moment is destroyed.
    first.tick.connect([&] {
        late.start();
        victim.reset();
    });
    first.start();
    clock.now += 10;
    RepeatTimer::fireDue();
    EXPECT_EQ(first.fireCount(), 1);
    // Started at 1010, so it is due at 1020 and not in the pass that started it.
    EXPECT_EQ(late.fireCount(), 0);
    EXPECT_TRUE(late.isRunning());
    clock.now += 10;
    // first ticks again here, so start() is called on a timer already started and reset() on an
    // empty pointer; late must still get its tick.
    RepeatTimer::fireDue();
    EXPECT_EQ(late.fireCount(), 1);
    first.stop();
    late.stop();
    EXPECT_EQ(RepeatTimer::runningCount(), 0u);
}

TEST(MainThreadQueue, RunsInArrivalOrderAndDefersTasksPostedWhileDraining) {
    MainThreadQueue q;
    std::vector<int> log;
    q.post([&] {
        log.push_back(1);
        // Posted during a drain, so it is left for the next one and the first drain returns 2.
        // Otherwise a task that posts itself again would keep drain() from ending.
        q.post([&] { log.push_back(3); });
    });
    q.post([&] { log.push_back(2); });
    EXPECT_EQ(q.drain(), 2u);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));

    std::vector<std::thread> workers;
    int count = 0;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            // Only post() runs on the workers. The increments happen in drain() on this thread, so
            // count needs no lock.
            for (int j = 0; j < 100; ++j) q.post([&] { ++count; });
        });
    // Joining first makes sure that all 4 * 100 tasks are queued before the drain.
    for (auto& w : workers) w.join();
    q.drain();
    EXPECT_EQ(count, 400);
}

TEST(MainThreadQueue, ThrowingTaskKeepsTheRest) {
    MainThreadQueue q;
    int ran = 0;
    q.post([] { throw std::runtime_error("boom"); });
    q.post([&] { ++ran; });
    EXPECT_THROW(q.drain(), std::runtime_error);
    // The exception leaves drain() with the throwing task already taken off the queue, so one task
    // is left and the next drain runs it.
    EXPECT_EQ(q.pending(), 1u);
    q.drain();
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace wk
