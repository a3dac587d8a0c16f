// What a host can do to get normal output back from a plug-in after bad input
// or a bad parameter value has stopped, tried in turn until one works: keep
// processing clean input, suspend and resume, select a program (the current one
// again, then program 0). Output counts as normal again - every sample finite,
// no block above +40 dBFS from the -6 dBFS noise - when the second block after
// the step is normal and so is every block of a hold that follows; the hold is
// long enough for what a short delay line holds to come out again.
#pragma once

#include "fuzz/probed_instance.h"

namespace robustness {

enum class Recovery { byItself, afterSuspendResume, afterProgramChange, stillNotFinite, stillTooLoud };

Recovery recover(ProbedInstance& probe, int holdBlocks);

bool recovered(Recovery recovery);

// "recovers only after suspend and resume", ...
const char* describe(Recovery recovery);

}  // namespace robustness
