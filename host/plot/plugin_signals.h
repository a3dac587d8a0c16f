// Test signals and how they are played through a plug-in for measuring it: the
// same signal goes to every input, as a mono source does, and every output is
// kept. Replacing plug-ins get processReplacing, others the accumulating call
// into silent outputs.
#pragma once

#include <cstdint>
#include <vector>

#include "host/lib/plugin.h"

namespace plot {

// Runs the signal through the instance in blocks of blockFrames, from its
// current state on, and answers what each output gave; throws when an output
// sample is not finite.
host::AudioBuffers runMono(host::Plugin& plugin, const std::vector<float>& signal, std::int32_t blockFrames);

// Puts the instance back into a fresh running state between measurements:
// mains off (which clears its signal state), then on.
void restart(host::Plugin& plugin);

// amplitude × sin(2π n / periodFrames): a tone whose every period holds the
// same whole number of samples, so that a level read over whole periods is exact.
std::vector<float> steadyTone(std::size_t frames, int periodFrames, double amplitude);

// The period of the measuring tone at a sample rate: the whole number of
// samples nearest to one millisecond (a tone of about 1 kHz), at least 4.
int tonePeriodFrames(double sampleRate);

// Uniform white noise from −amplitude to amplitude, the same for every run.
std::vector<float> whiteNoise(std::size_t frames, double amplitude, unsigned seed = 1);

}  // namespace plot
