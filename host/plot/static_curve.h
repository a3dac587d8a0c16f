// The static transfer curve of a dynamics processor: a steady tone of about
// 1 kHz at each input level, long enough for the detector to settle, and the
// output level it settles at. Levels are dBFS, a full-scale sine at 0 dB.
#pragma once

#include <cstdint>
#include <vector>

#include "host/lib/plugin.h"

namespace plot {

struct StaticCurveSettings {
    double lowestDb = -80.0;
    double highestDb = 10.0;       // floats go above full scale inside a host
    double stepDb = 1.0;
    double toneSeconds = 1.5;      // longer than the slowest attack and release of our dynamics
    double measuredSeconds = 0.1;  // the end of each tone, in whole periods
};

struct LevelPoint {
    double inputDb;
    double outputPeakDb;  // the largest output sample
    double outputRmsDb;   // the output's RMS, as the level of a sine with that RMS
    double gainDb() const { return outputRmsDb - inputDb; }
};

// Each level starts from a fresh state (mains off and on). The output level is
// that of the loudest of the given outputs (counted from 0; none: all of them).
std::vector<LevelPoint> measureStaticCurve(host::Plugin& plugin, double sampleRate, const StaticCurveSettings& settings,
                                           std::int32_t blockFrames, const std::vector<std::size_t>& outputs = {});

// Whether an output is among those given (none: all are).
bool isListed(const std::vector<std::size_t>& outputs, std::int32_t output);

}  // namespace plot
