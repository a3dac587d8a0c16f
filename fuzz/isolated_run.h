// Runs one plug-in's part of a check in a child process of its own, so that a
// crash or a sanitizer report is reported as that plug-in's while the others
// are still checked, and a plug-in that hangs is stopped after a time limit.
// The sanitizers report in the child; the thread sanitizer's exit code for a
// race ends the child with that code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fuzz/plugin_folder.h"

namespace robustness {

enum class ChildEnd { passed, failed, crashed, timedOut };

struct ChildOutcome {
    ChildEnd end;
    std::string what;  // how the child ended, for the report
};

// The body answers whether the plug-in passed. Bounded by timeLimitSeconds of
// wall-clock time, after which the child is killed.
ChildOutcome runIsolated(const std::function<bool()>& body, double timeLimitSeconds);

// Runs the check of each plug-in isolated as above, prints each plug-in's name before its
// report and how a child that did not simply fail ended, and closes with the plug-ins that
// failed. Answers the exit status: 0 when every plug-in passed, 1 otherwise. tool names the
// program in its closing line.
int checkEachIsolated(const char* tool, const std::vector<PluginFile>& files, double timeLimitSeconds,
                      const std::function<bool(const PluginFile&)>& check);

}  // namespace robustness
