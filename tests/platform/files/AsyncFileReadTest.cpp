/*
 * Reads files through a worker and checks when and how the outcome reaches the caller. start wires
 * both callbacks to an Outcome; with a queue they run when the test drains it, without one they
 * run before start returns. The Outcome must outlive the read, since the callbacks hold a
 * reference to it.
 */
#include "platform/files/AsyncFileRead.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/stage/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

struct Outcome {
    std::vector<std::vector<std::uint8_t>> done;
    std::vector<int> failed;
};

std::unique_ptr<wk::AsyncFileRead> start(const std::string& path, std::size_t max, wk::MainThreadQueue* queue,
                                         Outcome& out) {
    wk::AsyncFileRead::Poster poster;
    if (queue) poster = [queue](std::function<void()> task) { queue->post(std::move(task)); };
    return std::make_unique<wk::AsyncFileRead>(
        wk::FsPath(path), max, poster, [&out](std::vector<std::uint8_t> b) { out.done.push_back(std::move(b)); },
        [&out](const std::string&, int errorID) { out.failed.push_back(errorID); });
}

void drainUntil(wk::MainThreadQueue& queue, const Outcome& out) {
    // Gives up after 2000 rounds of at least 1 ms, so a lost result fails the test instead of
    // hanging it.
    for (int i = 0; i < 2000 && out.done.empty() && out.failed.empty(); ++i) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(AsyncFileRead, TheResultArrivesOnlyThroughTheQueue) {
    wktest::TemporaryFolder folder;
    wk::FsPath(folder / "f").writeBytes(std::vector<std::uint8_t>{1, 2, 3});
    wk::MainThreadQueue queue;
    Outcome out;
    auto read = start(folder / "f", 100, &queue, out);
    // Time for the worker to finish, so that a callback run without the queue would show up here.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(out.done.empty());  // nothing runs before the queue is drained
    drainUntil(queue, out);
    ASSERT_EQ(out.done.size(), 1u);
    EXPECT_EQ(out.done[0], (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(AsyncFileRead, FailuresCarryTheirErrorAndAnEndedReadDeliversNothing) {
    wktest::TemporaryFolder folder;
    wk::FsPath(folder / "big").writeBytes(std::vector<std::uint8_t>(10, 7));
    struct Case {
        std::string path;
        std::size_t max;
        int errorID;
    };
    // The file big holds 10 bytes, one over the limit of 9 in its row, hence EFBIG.
    for (const Case& c : {Case{folder / "missing", 100, ENOENT}, Case{folder.path(), 100, EISDIR},
                          Case{folder / "big", 9, EFBIG}}) {
        SCOPED_TRACE(c.path);
        Outcome now;
        // The returned read is destroyed at the end of this statement, so the failure must be
        // recorded by then.
        start(c.path, c.max, nullptr, now);  // without a queue the answer comes at once
        EXPECT_EQ(now.failed, std::vector<int>{c.errorID});
    }
    wk::MainThreadQueue queue;
    Outcome out;
    auto read = start(folder / "big", 100, &queue, out);
    read.reset();  // waits for the worker, drops its result
    queue.drain();
    EXPECT_TRUE(out.done.empty());
    EXPECT_TRUE(out.failed.empty());
}

}  // namespace
