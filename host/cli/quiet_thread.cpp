#include "host/cli/quiet_thread.h"

#include <signal.h>

#include <initializer_list>

namespace opfx {
namespace {

// The new thread starts with the signal mask of the thread that makes it.
class MaskWhileStarting {
public:
    MaskWhileStarting() {
        sigset_t blocked;
        sigfillset(&blocked);
        // Faults, and the signals that a write of its own raises (a file over the
        // size limit, a closed pipe), stay with the thread that caused them.
        for (const int own : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXFSZ, SIGPIPE}) sigdelset(&blocked, own);
        pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    }
    ~MaskWhileStarting() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    MaskWhileStarting(const MaskWhileStarting&) = delete;
    MaskWhileStarting& operator=(const MaskWhileStarting&) = delete;

private:
    sigset_t previous;
};

}  // namespace

std::thread quietThread(std::function<void()> work) {
    const MaskWhileStarting mask;
    return std::thread(std::move(work));
}

}  // namespace opfx
