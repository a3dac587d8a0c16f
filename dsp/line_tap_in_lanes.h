// One frame of an interpolating delay line whose loop runs in vector lanes beside another:
// the line stores the frame's loop sample and hands back the two samples its tap
// interpolates between, leaving its read position and write position as its own
// one-sample step leaves them. The interpolation itself is done in the lanes.
#pragma once

#include "dsp/delay_line.h"

struct TapSamples {
    float newer;
    float older;
};

inline TapSamples storeAndReadTap(InterpolatingDelayLine::BlockState& line, unsigned delay, float in) {
    const unsigned write = line.currentSamplePos & line.mask;
    const unsigned newer = (write - delay) & line.mask;
    line.delayLinePos = newer;
    line.buffer[write] = in;
    const TapSamples read{line.buffer[newer], line.buffer[(newer - 1u) & line.mask]};
    line.currentSamplePos = (write + 1u) & line.mask;
    return read;
}
