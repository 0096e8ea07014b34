/*
 * Crashes a forked child in different ways and checks, from the parent, the report it left on
 * stderr and the signal that ended it. stderrOfCrash runs one crash and returns both results; the
 * test feeds it a table of crashes and compares each result with its row.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Runs `crash` in a child process and returns what the child wrote to stderr; `signal` is the
// signal that ended it (0 if it was not ended by one).
template <class Crash>
std::string stderrOfCrash(Crash crash, int& signal) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        crash();
        // A crash that returns ends the child here, so it never runs on into the remaining tests;
        // the parent then sees signal 0.
        _exit(0);
    }
    // The parent must close its own write end, or the read loop below would never see end of file.
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    // Emptied before waitpid: a child blocked on a full pipe could not end while the parent waited
    // for it.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return text;
}

[[noreturn]] void abortHere() { std::abort(); }

TEST(AbortBacktrace, ACrashWritesItsThreadAndStackAndStillEndsByItsSignal) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers report crashes themselves";
#endif
    struct Case {
        const char* what;
        void (*crash)();
        int signal;
        const char* thread;
    } cases[] = {
        {"abort on the main thread", [] { abortHere(); }, SIGABRT, " (main)"},
        {"abort on another thread", [] { std::thread([] { abortHere(); }).join(); }, SIGABRT, " (not the main thread)"},
        {"fault on the main thread", [] { std::raise(SIGSEGV); }, SIGSEGV, " (main)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int signal = 0;
        const std::string text = stderrOfCrash(c.crash, signal);
        EXPECT_EQ(signal, c.signal);
        EXPECT_NE(text.find("*** signal " + std::to_string(c.signal) + " in thread "), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(c.thread) + ", its stack:\n"), std::string::npos) << text;
        // Frames follow, the program's own among them.
        EXPECT_NE(text.find("wk_platform_core_tests("), std::string::npos) << text;
    }
}

}  // namespace
