// What tests of a plug-in's robustness feed it and read from its output: samples and
// parameter values no sane host sends, and whether an output is made of numbers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/lib/audio_buffers.h"

namespace testing_support {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

// Input samples that are not numbers.
inline constexpr float kNonFiniteSamples[] = {kNaN, kInf, -kInf};
// Parameter values far outside 0 to 1.
inline constexpr float kWildValues[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 2.0f, -1.0f};

// How many samples of all channels are not finite.
inline int nonFiniteCount(const host::AudioBuffers& buffers) {
    int count = 0;
    for (std::int32_t c = 0; c < buffers.channels(); ++c)
        for (float sample : buffers.channel(c)) count += std::isfinite(sample) ? 0 : 1;
    return count;
}

inline bool allFinite(const host::AudioBuffers& buffers) { return nonFiniteCount(buffers) == 0; }

}  // namespace testing_support
