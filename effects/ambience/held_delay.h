// Delays as long as a line can actually give. A line's buffer tops out at
// DelayLine::kMaxBufferLength samples, or at what was set aside for it where the
// sample rate needs more; a delay of that length or more would wrap round the
// buffer to a short one, and a negative delay has no meaning. A very high sample
// rate, or a parameter value outside 0..1 from a host, can ask for either, so the
// reverb holds every delay it sets within 0 .. the line's longest length − 1.
//
// Each line sets aside, whenever the sample rate is set, room for the longest
// delay its own settings can reach at that rate, so that no parameter change
// moves its memory. Room is set aside for at most kLongestHeldDelay samples:
// the longest comb loop, 0.2875 s, up to about 1.8 MHz.
#pragma once

#include <algorithm>

#include "dsp/delay_line.h"
#include "dsp/sample_count.h"

inline constexpr int kLongestHeldDelay = (1 << 19) - 1;

// The delay in samples that setDelayInMs gives the line for ms at its rate.
inline int samplesOfMs(DelayLine& line, float ms) {
    return truncatedSampleCount(static_cast<double>(ms) / static_cast<double>(line.getMsPerSample()));
}

inline void reserveHeld(DelayLine& line, int samples) { line.reserve(std::min(samples, kLongestHeldDelay)); }

inline void holdWithinLine(DelayLine& line) {
    const int longest = line.longestLength() - 1;
    const int samples = line.getDelayInSamples();
    if (samples < 0 || samples > longest) line.setDelayInSamples(std::clamp(samples, 0, longest));
}

inline void setHeldDelayInMs(DelayLine& line, float ms) {
    line.setDelayInMs(ms);
    holdWithinLine(line);
}
