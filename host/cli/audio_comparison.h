// Sample-by-sample comparison of two audio sources: the largest and the RMS
// difference over the frames both have, and the first frame differing by more
// than a tolerance. NaN equals NaN; a NaN against a number, or infinities of
// different sign, differ without bound.
#pragma once

#include <cstdint>
#include <optional>

#include "host/cli/audio_stream.h"

namespace opfx {

struct Comparison {
    std::int64_t framesA = 0;
    std::int64_t framesB = 0;
    double peakDifference = 0.0;
    std::int64_t peakFrame = -1;
    int peakChannel = -1;
    double rmsDifference = 0.0;
    std::optional<std::int64_t> firstDifferingFrame;  // by more than the tolerance
};

// The sources must have the same number of channels.
Comparison compareAudio(AudioSource& a, AudioSource& b, double tolerance);

}  // namespace opfx
