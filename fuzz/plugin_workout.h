// A typical host session on one open instance, varied by a number: a sample-rate
// change, a program change, parameter moves, a rename, every text, processing
// through both calls, suspend and resume, and another rate change. Used by the
// thread and leak checks, so every plug-in meets the same session in both.
#pragma once

#include <string>
#include <vector>

#include "host/lib/plugin.h"

namespace robustness {

// What went wrong: texts written past the host's buffer, allocation while
// processing after the first block. Empty when the session was clean.
std::vector<std::string> workOut(host::Plugin& plugin, unsigned variant, int blocks);

}  // namespace robustness
