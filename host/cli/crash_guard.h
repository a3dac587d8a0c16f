// Keeps a half-written output from being left behind: when a terminating
// signal arrives or a plug-in crashes the process, the pending temporary file
// is removed first. A crash writes one line to standard error and exits with
// status 2; a signal then ends the process as it would have without us, and
// a timeout armed with armTimeout() exits with status 2.
#pragma once

#include <signal.h>

namespace opfx {

void installCrashGuard();
// The temporary file to remove if the process dies now; null for none.
void setPendingFile(const char* path);
// After `seconds`, the process says so and exits with status 2.
void armTimeout(double seconds);
// When `seconds` pass without feedWatchdog() (a plug-in that hangs in a processing call),
// the process says so, removes the pending file and exits with status 2.
void armWatchdog(double seconds);
// Processing made progress; cheap enough to call once per block.
void feedWatchdog();

// Holds back the terminating signals while alive, so that a file can be made
// and registered as pending with no moment in between.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t previous;
};

}  // namespace opfx
