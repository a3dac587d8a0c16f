// Delays as long as a line can actually give. A line's buffer tops out at
// DelayLine::kMaxBufferLength samples, and a delay of that length or more would
// wrap round the buffer to a short one; a negative delay has no meaning. A very
// high sample rate, or a parameter value outside 0..1 from a host, can ask for
// either, so the reverb holds every delay it sets within 0 .. kLongestDelay.
#pragma once

#include <algorithm>

#include "dsp/delay_line.h"

inline constexpr int kLongestDelay = DelayLine::kMaxBufferLength - 1;

inline void holdWithinLine(DelayLine& line) {
    const int samples = line.getDelayInSamples();
    if (samples < 0 || samples > kLongestDelay) line.setDelayInSamples(std::clamp(samples, 0, kLongestDelay));
}

inline void setHeldDelayInMs(DelayLine& line, float ms) {
    line.setDelayInMs(ms);
    holdWithinLine(line);
}
