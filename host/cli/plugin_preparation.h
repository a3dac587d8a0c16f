// Brings a loaded plug-in into the state for processing a file, in the order
// a host does it: the file's sample rate and the block size first (a rate
// change may select a program of its own), then the requested program and
// parameter values, then mains on.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/cli/parameter_assignment.h"
#include "host/lib/plugin.h"

namespace opfx {

// Throws a usage error for a program number the plug-in does not have.
void checkProgram(const host::Plugin& plugin, std::optional<std::int32_t> program);

// The record's delay after one block of silence at 44.1 kHz, in blocks of 512
// frames; the plug-in is switched off again afterwards.
std::int32_t latencyAfterFirstBlock(host::Plugin& plugin);

void preparePlugin(host::Plugin& plugin, int sampleRate, std::int32_t blockFrames, std::optional<std::int32_t> program,
                   const std::vector<ParameterSetting>& parameters);

}  // namespace opfx
