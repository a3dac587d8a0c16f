/*
 * Runs a mono signal through a plug-in and reads a gain from the result: measuredGainDb builds one
 * second of sine, sends it through processed, and compares the fitted output amplitude with the
 * input's. Nothing here resets the plug-in, so a run starts from whatever state the last one left.
 */
#include "tests/eq/eq_measure.h"

#include <cmath>
#include <numbers>

#include "tests/support/plugin_fixture.h"

namespace eq_testing {

std::vector<float> processed(host::Plugin& plugin, const std::vector<float>& input) {
    host::AudioBuffers in(1, static_cast<int>(input.size()));
    in.channel(0) = input;
    host::AudioBuffers out(1, in.frames());
    plugin.runBlocks(host::ProcessCall::replacing, in, out, 512);
    return out.channel(0);
}

double measuredGainDb(host::Plugin& plugin, double hz, double sampleRate) {
    constexpr float amplitude = 0.5f;
    const int frames = static_cast<int>(sampleRate);
    const std::vector<float> input = testing_support::sine(1, frames, hz, sampleRate, amplitude).channel(0);
    const std::vector<float> output = processed(plugin, input);
    // Least-squares fit of a sin + b cos over the settled half, so no whole
    // number of periods is needed.
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;
    for (int i = frames / 2; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / sampleRate;
        const double s = std::sin(phase), c = std::cos(phase);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += output[static_cast<std::size_t>(i)] * s;
        yc += output[static_cast<std::size_t>(i)] * c;
    }
    // Cramer's rule on the 2×2 normal equations. hypot(a, b) is the amplitude whatever phase the
    // filter adds; 2.81 against 0.5 gives 15 dB. At 0 Hz or half the rate every sine is zero and
    // so is det, so hz must lie between them.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return 20.0 * std::log10(std::hypot(a, b) / amplitude);
}

bool finiteAndBounded(const std::vector<float>& signal, float limit) {
    for (float x : signal)
        if (!std::isfinite(x) || std::fabs(x) > limit) return false;
    return true;
}

}  // namespace eq_testing
