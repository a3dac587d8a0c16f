// Measurements of an equaliser as a host hears it: sines through the loaded
// plug-in, and checks that a signal stays finite.
#pragma once

#include <vector>

#include "host/lib/plugin.h"

namespace eq_testing {

// Gain in dB of the plug-in at hz: one second of a sine runs through
// processReplacing, and the amplitude of the last half second is fitted at hz.
double measuredGainDb(host::Plugin& plugin, double hz, double sampleRate);

// Mono signal through processReplacing in blocks of 512.
std::vector<float> processed(host::Plugin& plugin, const std::vector<float>& input);

// True when every sample is finite and no louder than the limit.
bool finiteAndBounded(const std::vector<float>& signal, float limit);

}  // namespace eq_testing
