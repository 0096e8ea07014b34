// Linked into every test program: one that aborts or faults writes the stack of the thread that
// did to stderr first, so a failure seen once in a loaded run says where it was caught (the main
// thread or one of the GL driver's). Frames in the program read as "(+0x...)": resolve them with
// addr2line -f -C -e <program> 0x....
// The sanitizers report such failures themselves and keep their own handlers.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace {

// Only calls that are safe in a signal handler and never touch the heap, which may be the
// very thing that is broken.
void writeText(const char* text) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
}

void writeNumber(long n) {
    char digits[24];
    char* at = digits + sizeof digits;
    *--at = '\0';
    const bool negative = n < 0;
    unsigned long u = negative ? 0ul - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
        *--at = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative) *--at = '-';
    writeText(at);
}

void onFatalSignal(int signal) {
    const long thread = syscall(SYS_gettid);
    writeText("\n*** signal ");
    writeNumber(signal);
    writeText(" in thread ");
    writeNumber(thread);
    writeText(thread == getpid() ? " (main)" : " (not the main thread)");
    writeText(", its stack:\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    // The handler was reset on entry: the signal, raised again, ends the process as it would have.
    std::raise(signal);
}

struct InstallHandlers {
    InstallHandlers() {
        // The unwinder is loaded now rather than in the handler.
        void* frame[1];
        backtrace(frame, 1);
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(signal, &action, nullptr);
    }
} installHandlers;

}  // namespace

#endif
