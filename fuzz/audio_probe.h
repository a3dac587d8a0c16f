// The test signal of the host-behaviour checks and what they read from each
// output block. The input is white noise peaking at -6 dBFS; an output block
// fails when any sample is not finite or its peak is above +40 dBFS, a level
// no setting of these effects reaches from such an input.
#pragma once

#include <cstdint>

#include "host/lib/audio_buffers.h"
#include "host/lib/plugin.h"

namespace robustness {

constexpr float kNoisePeak = 0.5f;    // -6 dBFS
constexpr float kPeakLimit = 100.0f;  // +40 dBFS

// Uniform white noise from a seed, the same sequence every run.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
    // Fills the first frames of every channel.
    void fill(host::AudioBuffers& buffers, std::int32_t frames);

private:
    std::uint32_t state;
};

struct BlockLevel {
    bool finite = true;
    float peak = 0.0f;  // of the finite samples
    bool tooLoud() const { return peak > kPeakLimit; }
};

// The first frames of every channel.
BlockLevel measure(const host::AudioBuffers& output, std::int32_t frames);

// Level in dBFS for reports.
double decibels(float level);

// One block through the call the plug-in announces: processReplacing when it
// announces it, otherwise process, which adds to outputs the host cleared.
void runAnnouncedCall(host::Plugin& plugin, host::AudioBuffers& input, host::AudioBuffers& output, std::int32_t frames);

}  // namespace robustness
