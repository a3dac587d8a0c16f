/*
 * Makes the test signals and plays them through a plug-in, handing back its outputs only if every
 * sample is finite. runMono carries on from whatever state the instance is in, so a measurement
 * that must not depend on the one before calls restart first. The signals are computed from their
 * arguments alone, so equal arguments repeat the same measurement.
 */
#include "host/plot/plugin_signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

namespace plot {
namespace {

host::ProcessCall callFor(const host::Plugin& plugin) {
    const AEffect& record = *plugin.record();
    // Replacing needs both the announcement and the entry itself; with either missing, the
    // accumulating entry is tried.
    if (plugin.announcesReplacing() && record.processReplacing != nullptr) return host::ProcessCall::replacing;
    if (record.process != nullptr) return host::ProcessCall::accumulating;
    throw std::runtime_error(plugin.path() + ": the plug-in's record has no processing entry");
}

}  // namespace

host::AudioBuffers runMono(host::Plugin& plugin, const std::vector<float>& signal, std::int32_t blockFrames) {
    const auto frames = static_cast<std::int32_t>(signal.size());
    // A plug-in without inputs still gets one channel, so that the block loop runs.
    host::AudioBuffers input(std::max(plugin.numInputs(), 1), frames);
    for (std::int32_t c = 0; c < input.channels(); ++c) input.channel(c) = signal;
    host::AudioBuffers output(std::max(plugin.numOutputs(), 0), frames);
    // Without outputs the plug-in is not run at all, so its state does not advance.
    if (output.channels() == 0) return output;
    plugin.runBlocks(callFor(plugin), input, output, std::max(blockFrames, 1));
    // A drawing of NaN or infinite samples would show a response the plug-in does not have.
    std::int64_t nonFinite = 0;
    // Counts through all outputs before throwing, so the message gives the total.
    for (std::int32_t c = 0; c < output.channels(); ++c)
        for (float sample : output.channel(c)) nonFinite += std::isfinite(sample) ? 0 : 1;
    if (nonFinite > 0) {
        throw std::runtime_error(plugin.path() + ": the plug-in gave " + std::to_string(nonFinite) +
                                 " NaN or infinite samples while being measured; nothing was drawn");
    }
    return output;
}

void restart(host::Plugin& plugin) {
    plugin.suspend();
    plugin.resume();
}

std::vector<float> steadyTone(std::size_t frames, int periodFrames, double amplitude) {
    std::vector<float> tone(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        // Taking n modulo the period before the sine makes every period repeat exactly, with no
        // rounding drift over a long tone.
        const double phase = static_cast<double>(n % static_cast<std::size_t>(periodFrames)) / periodFrames;
        tone[n] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * phase));
    }
    return tone;
}

// At 44100 Hz this gives 44 samples, a tone of about 1002 Hz. With the least period, 4, the
// samples still fall on the zeros and peaks of the sine.
int tonePeriodFrames(double sampleRate) { return std::max(4, static_cast<int>(std::lround(sampleRate / 1000.0))); }

std::vector<float> whiteNoise(std::size_t frames, double amplitude, unsigned seed) {
    // The raw generator output is fixed by the standard; the distributions are not.
    std::mt19937 generator(seed);
    std::vector<float> noise(frames);
    for (float& sample : noise) {
        // Dividing by 2^32 maps the 32-bit output to [0, 1), and the next line stretches that to
        // run from -amplitude up to amplitude.
        const double unit = static_cast<double>(generator()) / 4294967296.0;  // [0, 1)
        sample = static_cast<float>(amplitude * (2.0 * unit - 1.0));
    }
    return noise;
}

}  // namespace plot
