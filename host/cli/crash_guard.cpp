/*
 * Removes the one registered output file when a signal is about to end the process.
 * installCrashGuard() sets the handlers for faults and terminating signals, and setPendingFile()
 * fills the static path they read. The timeout and the watchdog are timers whose signals end in
 * such handlers too, so every way out removes the file first.
 */
#include "host/cli/crash_guard.h"

#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace opfx {
namespace {

// This one list decides what onTerminate() handles, what is masked while a handler runs and what
// SignalHold blocks.
constexpr int kTerminating[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
                                SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};

// Static, so that a handler needs no allocation; the extra byte holds the terminator of a path of
// PATH_MAX characters.
char pendingPath[PATH_MAX + 1];
volatile sig_atomic_t hasPending = 0;
volatile sig_atomic_t timeoutArmed = 0;

// The watchdog's own signal, so that no signal from outside is taken for it.
const int kWatchdogSignal = SIGRTMIN + 1;
timer_t watchdog{};
bool watchdogArmed = false;
itimerspec watchdogPeriod{};
std::chrono::steady_clock::time_point lastFed{};

void say(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void removePending() {
    if (hasPending) unlink(pendingPath);
}

void onFault(int) {
    say(hasPending ? "opfx: crashed while running a plug-in; its unfinished output was removed\n"
                   : "opfx: crashed while running a plug-in\n");
    removePending();
    // _exit skips destructors and atexit handlers, which could stumble over the state the crash
    // left.
    _exit(2);
}

void onTerminate(int signal) {
    removePending();
    // A SIGALRM without an armed timeout came from elsewhere and takes the ordinary way below.
    if (signal == SIGALRM && timeoutArmed) {
        say("opfx: the render took longer than --timeout allows and was stopped\n");
        _exit(2);
    }
    // Delivered again with the default action once this handler returns.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void onStall(int) {
    removePending();
    say("opfx: the plug-in made no progress for longer than --watchdog allows and was stopped\n");
    _exit(2);
}

sigset_t terminatingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kTerminating) sigaddset(&set, signal);
    return set;
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // Keeps a second terminating signal from interrupting the removal.
    action.sa_mask = terminatingSet();
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installCrashGuard() {
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) handle(fault, onFault);
    for (const int signal : kTerminating) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler != SIG_IGN) handle(signal, onTerminate);  // an ignored signal stays ignored
    }
}

void setPendingFile(const char* path) {
    // The flag is down while the path is being copied, so that a handler does not use half a path.
    // A path longer than PATH_MAX is not registered.
    hasPending = 0;
    if (!path || std::strlen(path) > PATH_MAX) return;
    std::strcpy(pendingPath, path);
    hasPending = 1;
}

void armTimeout(double seconds) {
    // Set again here because installCrashGuard() skips a SIGALRM that was ignored at start.
    handle(SIGALRM, onTerminate);
    timeoutArmed = 1;
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>(std::fmod(seconds, 1.0) * 1e6);
    // An all-zero timer would disarm instead of firing, so the shortest wait is 1 microsecond. 2.5
    // seconds become 2 s and 500000 us.
    if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) timer.it_value.tv_usec = 1;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void armWatchdog(double seconds) {
    handle(kWatchdogSignal, onStall);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = kWatchdogSignal;
    if (timer_create(CLOCK_MONOTONIC, &event, &watchdog) != 0) return;
    watchdogPeriod.it_value.tv_sec = static_cast<time_t>(seconds);
    watchdogPeriod.it_value.tv_nsec = static_cast<long>(std::fmod(seconds, 1.0) * 1e9);
    // Set once the timer exists; if creating it failed, feedWatchdog() stays a no-op.
    watchdogArmed = true;
    lastFed = std::chrono::steady_clock::now();
    timer_settime(watchdog, 0, &watchdogPeriod, nullptr);
}

void feedWatchdog() {
    if (!watchdogArmed) return;
    // Re-armed at most every tenth of a second: blocks may come far faster.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFed < std::chrono::milliseconds(100)) return;
    lastFed = now;
    timer_settime(watchdog, 0, &watchdogPeriod, nullptr);
}

SignalHold::SignalHold() {
    const sigset_t set = terminatingSet();
    // Saving the old mask lets holds nest: the inner one restores what the outer one had blocked.
    sigprocmask(SIG_BLOCK, &set, &previous);
}

// A blocked signal that arrived meanwhile is delivered now.
SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &previous, nullptr); }

}  // namespace opfx
