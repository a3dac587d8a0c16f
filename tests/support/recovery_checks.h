// Checks of how a plug-in comes back from what no sane host sends (samples and parameter
// values that are no numbers, or far outside 0 to 1), shared by the effects' tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/lib/plugin.h"

namespace testing_support {

// The input through the instance from its current state, by processReplacing in blocks.
host::AudioBuffers renderBlocks(host::Plugin& plugin, const host::AudioBuffers& input, std::int32_t blockFrames = 512);

// The samples of a channel that are not zero, by frame.
std::map<int, float> nonzeroSamples(const std::vector<float>& signal);

// One block with a NaN or infinite sample in it, after `setup` at 44.1 kHz: every output
// sample of the next `seconds` of noise is finite.
void expectNonFiniteInputForgotten(const std::string& name, const std::function<void(host::Plugin&)>& setup,
                                   double seconds);

// Each parameter in turn at each wild value, with another parameter held at a setting that
// makes the effect ring (loudIndex at loudValue): once a program is selected and mains go off
// and on, every output sample is finite.
void expectWildValuesLeaveNoTrace(const std::string& name, std::int32_t loudIndex, float loudValue);

// A rate parameter set to overflow leaves an oscillator's position infinite: once a program
// is selected and mains go off and on, the instance goes on exactly as a fresh one does.
void expectLostSweepStartsAgain(const std::string& name, std::int32_t rateIndex);

// At 1, 10, 1000 and 6000 Hz, with every parameter at 0 and at 1, every output is finite.
void expectFiniteAtLowRates(const std::string& name, unsigned seed);

}  // namespace testing_support
