// The gain of a dynamics processor over time for a level step: a steady tone
// at a low level, a sudden rise to a high level, and the fall back. The gain is
// read over each whole period of the tone (about 1 ms).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/lib/plugin.h"
#include "host/plot/static_curve.h"

namespace plot {

struct StepSettings {
    double lowDb = -40.0;
    double highDb = 0.0;
    double beforeSeconds = 1.0;  // at the low level, to settle
    double highSeconds = 1.5;
    double afterSeconds = 1.5;
};

// A step that crosses where the static curve bends: 20 dB either side of the
// input level at which the curve's gain is halfway between its gains at the
// lowest and the highest level (within the curve's range). The default step
// when the gain hardly changes.
StepSettings stepAcross(const std::vector<LevelPoint>& curve);

struct StepGain {
    StepSettings step;
    std::vector<double> seconds;  // middle of each period, from the rise
    std::vector<double> gainDb;   // loudest output's RMS over the input's, per period
    // How long after the rise (attack) and after the fall (release) the gain
    // comes to stay within 10 % of its change in dB of where it ends; nothing
    // when it changes by less than 1 dB.
    std::optional<double> attackSeconds;
    std::optional<double> releaseSeconds;
};

// From a fresh state (mains off and on), the gain of the loudest of the given
// outputs (counted from 0; none: all of them).
StepGain measureStepGain(host::Plugin& plugin, double sampleRate, const StepSettings& step, std::int32_t blockFrames,
                         const std::vector<std::size_t>& outputs = {});

}  // namespace plot
