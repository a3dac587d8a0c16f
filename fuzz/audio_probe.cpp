/*
 * Makes repeatable noise, passes blocks through a plug-in and reduces the output to a peak and a
 * finite flag. A NoiseSource keeps its state between fills, so successive blocks continue one
 * sequence.
 */
#include "fuzz/audio_probe.h"

#include <algorithm>
#include <cmath>

namespace robustness {

void NoiseSource::fill(host::AudioBuffers& buffers, std::int32_t frames) {
    for (std::int32_t c = 0; c < buffers.channels(); ++c)
        for (std::int32_t i = 0; i < frames; ++i) {
            // The state wraps at 32 bits, and its top 24 bits fit a float exactly. They map to -1
            // up to just below 1: 12582912 / 8388608 - 1 is 0.5, written as 0.25 after kNoisePeak.
            state = state * 1664525u + 1013904223u;
            buffers.at(c, i) = kNoisePeak * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
        }
}

BlockLevel measure(const host::AudioBuffers& output, std::int32_t frames) {
    BlockLevel level;
    for (std::int32_t c = 0; c < output.channels(); ++c)
        for (std::int32_t i = 0; i < frames; ++i) {
            const float sample = output.at(c, i);
            if (!std::isfinite(sample)) level.finite = false;
            else level.peak = std::max(level.peak, std::fabs(sample));
        }
    return level;
}

// Zero has no finite logarithm, so silence reads -999; 0.5 gives about -6.02.
double decibels(float level) { return level > 0.0f ? 20.0 * std::log10(static_cast<double>(level)) : -999.0; }

void runAnnouncedCall(host::Plugin& plugin, host::AudioBuffers& input, host::AudioBuffers& output, std::int32_t frames) {
    if (plugin.announcesReplacing()) {
        plugin.processReplacing(input.pointers(), output.pointers(), frames);
        return;
    }
    for (std::int32_t c = 0; c < output.channels(); ++c) std::fill_n(output.channel(c).begin(), frames, 0.0f);
    plugin.process(input.pointers(), output.pointers(), frames);
}

}  // namespace robustness
