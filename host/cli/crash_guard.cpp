#include "host/cli/crash_guard.h"

#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace opfx {
namespace {

constexpr int kTerminating[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
                                SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};

char pendingPath[PATH_MAX + 1];
volatile sig_atomic_t hasPending = 0;
volatile sig_atomic_t timeoutArmed = 0;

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
    _exit(2);
}

void onTerminate(int signal) {
    removePending();
    if (signal == SIGALRM && timeoutArmed) {
        say("opfx: the render took longer than --timeout allows and was stopped\n");
        _exit(2);
    }
    // Delivered again with the default action once this handler returns.
    ::signal(signal, SIG_DFL);
    raise(signal);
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
    hasPending = 0;
    if (!path || std::strlen(path) > PATH_MAX) return;
    std::strcpy(pendingPath, path);
    hasPending = 1;
}

void armTimeout(double seconds) {
    handle(SIGALRM, onTerminate);
    timeoutArmed = 1;
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>(std::fmod(seconds, 1.0) * 1e6);
    if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) timer.it_value.tv_usec = 1;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

SignalHold::SignalHold() {
    const sigset_t set = terminatingSet();
    sigprocmask(SIG_BLOCK, &set, &previous);
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &previous, nullptr); }

}  // namespace opfx
