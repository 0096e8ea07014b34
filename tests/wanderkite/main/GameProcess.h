#pragma once

// Runs the real game binary as a child process with a time limit, its error stream kept.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace wktest {

struct GameRun {
    bool finished = false;  // false: still running at the limit, then killed
    int exitCode = -1;      // the exit status, or 128 + the signal that ended it
    std::chrono::milliseconds elapsed{0};
    std::string errors;     // what it wrote to stderr
};

struct GameLaunch {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=value over this process's environment; a bare NAME unsets it
    std::chrono::milliseconds limit{60000};
    // When set, this signal is sent once after `signalAfter`.
    int signal = 0;
    std::chrono::milliseconds signalAfter{0};
};

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

inline GameRun runGameProcess(const GameLaunch& launch, const std::filesystem::path& errorsFile) {
    std::vector<std::string> argStore = {WK_GAME_BINARY};
    argStore.insert(argStore.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, 2);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, 1);
        for (const std::string& e : launch.env) {
            if (e.find('=') == std::string::npos) {
                ::unsetenv(e.c_str());
            } else {
                ::putenv(const_cast<char*>(e.c_str()));
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    GameRun run;
    bool signalled = false;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        const auto now = std::chrono::steady_clock::now();
        run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
        if (done == pid) {
            run.finished = true;
            break;
        }
        if (launch.signal && !signalled && run.elapsed >= launch.signalAfter) {
            ::kill(pid, launch.signal);
            signalled = true;
        }
        if (run.elapsed >= launch.limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (run.finished) run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(errorsFile);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

}  // namespace wktest
