// Runs one plug-in's part of a check in a child process of its own, so that a
// crash or a sanitizer report is reported as that plug-in's while the others
// are still checked, and a plug-in that hangs is stopped after a time limit.
// The sanitizers report in the child; the thread sanitizer's exit code for a
// race ends the child with that code.
#pragma once

#include <functional>
#include <string>

namespace robustness {

enum class ChildEnd { passed, failed, crashed, timedOut };

struct ChildOutcome {
    ChildEnd end;
    std::string what;  // how the child ended, for the report
};

// The body answers whether the plug-in passed. Bounded by timeLimitSeconds of
// wall-clock time, after which the child is killed.
ChildOutcome runIsolated(const std::function<bool()>& body, double timeLimitSeconds);

}  // namespace robustness
