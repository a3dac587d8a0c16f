// Shared helpers for tests that drive built plug-ins through the host library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/lib/plugin.h"

namespace testing_support {

// The flags a plug-in of this build announces, given the flags of its effect: a
// build for hosts that insist on the replacing call announces it on every plug-in.
constexpr std::int32_t announcedFlags(std::int32_t effectFlags) {
    return OPFX_ANNOUNCES_REPLACING ? (effectFlags | effFlagsCanReplacing) : effectFlags;
}

// Path of a built plug-in by deliverable name ("noisegate" → .../plugins/noisegate.so).
std::string pluginPath(const std::string& name);
// Path of a test-only plug-in.
std::string testPluginPath(const std::string& name);

// Loads a built plug-in by deliverable name, fails the test (throws) if it cannot.
std::unique_ptr<host::Plugin> openPlugin(const std::string& name);

// Deterministic test signals.
host::AudioBuffers impulse(int channels, int frames, float height = 1.0f);
host::AudioBuffers noise(int channels, int frames, unsigned seed = 1, float amplitude = 0.5f);
host::AudioBuffers sine(int channels, int frames, double hz, double sampleRate, float amplitude = 0.5f);

// Brings a freshly loaded instance into the state a test wants (parameters,
// program, sample rate...). Applied to every instance a contract check creates.
using Setup = std::function<void(host::Plugin&)>;

// Renders input through a fresh instance with the given call and block size.
host::AudioBuffers render(const std::string& name, const host::AudioBuffers& input, host::ProcessCall call,
                          int blockFrames, const Setup& setup = {});

// The processing contract every plug-in keeps, checked with GoogleTest
// expectations on a fresh instance per run:
// - any block size (1, 3, 31, 512, 4096) gives the same output as one block;
// - processReplacing gives exactly what clearing the outputs and calling
//   process gives, and process adds to what the outputs held;
// - both calls give the same result with input and output buffers shared;
// - nothing is written past the texts' terminators.
void expectProcessingContract(const std::string& name, const host::AudioBuffers& input, const Setup& setup = {});

}  // namespace testing_support
