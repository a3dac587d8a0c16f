#include "host/cli/crash_guard.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace opfx {
namespace {

char pendingPath[PATH_MAX + 1];
volatile std::sig_atomic_t hasPending = 0;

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

void onInterrupt(int signal) {
    removePending();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void installCrashGuard() {
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(fault, onFault);
    for (const int interrupt : {SIGINT, SIGTERM, SIGHUP}) std::signal(interrupt, onInterrupt);
}

void setPendingFile(const char* path) {
    hasPending = 0;
    if (!path || std::strlen(path) > PATH_MAX) return;
    std::strcpy(pendingPath, path);
    hasPending = 1;
}

}  // namespace opfx
