// At high sample rates the longest delays run to more samples than a line holds at the usual
// rates: a pre-delay of 500 ms, a sweep that swings out to twice a long base delay. The
// echoes must still land where the settings put them, not where a shorter line wraps them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "tests/support/plugin_fixture.h"

namespace {

// Where voice B's controls sit; voice B takes the right input (or the high band) and
// reaches the right output alone when it is panned right and voice A left.
struct Layout {
    const char* name;
    double fullScaleDelayMs;
    std::int32_t delayB, depthB, rate, phaseSep, cutoff, feedBack, lfo, preDelay, panA, panB, dryWet, crossover;
};

constexpr Layout kWide{"widechorus", 60.0, 2, 3, 4, 5, 7, 6, 9, 10, 12, 14, 15, -1};
constexpr Layout kSplit{"splitchorus", 60.0, 2, 3, 4, 5, 7, 9, 10, 11, 13, 15, 16, 6};
constexpr Layout kFlanger{"sweepflanger", 20.0, 2, 3, 4, 5, 7, 6, 9, 10, 12, 14, 15, -1};

// Voice B with its longest base delay at full depth, sweeping at the slowest rate, its sine
// read a quarter turn ahead, so that its delay stays at twice the base delay; no filter, no
// feedback, wet only.
void setUp(host::Plugin& plugin, const Layout& l, float rate, float depth, float preDelay) {
    plugin.setSampleRate(rate);
    const std::pair<std::int32_t, float> values[] = {
        {l.delayB, 1.0f}, {l.depthB, depth},  {l.rate, 0.0f},   {l.phaseSep, 90.0f / 359.0f},
        {l.cutoff, 1.0f}, {l.feedBack, 0.5f}, {l.lfo, 0.0f},    {l.preDelay, preDelay},
        {l.panA, 0.0f},   {l.panB, 1.0f},     {l.dryWet, 1.0f}, {l.crossover, 0.0f}};
    for (const auto& [index, value] : values)
        if (index >= 0) plugin.setParameter(index, value);
    plugin.resume();
}

// Where the right output peaks for an impulse on a quiet tone that never falls silent (a
// near-silent loop input would hold the line still).
std::int32_t echoAt(const Layout& l, float rate, float depth, float preDelay, std::int32_t frames) {
    auto plugin = testing_support::openPlugin(l.name);
    setUp(*plugin, l, rate, depth, preDelay);
    host::AudioBuffers in(plugin->numInputs(), frames);
    for (std::int32_t c = 0; c < in.channels(); ++c) {
        in.at(c, 0) = 1.0f;
        for (std::int32_t n = 1; n < frames; ++n) in.at(c, n) = n % 2 == 0 ? 1e-3f : -1e-3f;
    }
    host::AudioBuffers out(plugin->numOutputs(), frames);
    plugin->runBlocks(host::ProcessCall::replacing, in, out, 4096);
    std::int32_t peak = 0;
    for (std::int32_t n = 1; n < frames; ++n)
        if (std::fabs(out.at(1, n)) > std::fabs(out.at(1, peak))) peak = n;
    return peak;
}

// Whole samples of a time in ms at a rate, as the voices count them.
std::int32_t samplesOf(float rate, double ms) {
    return static_cast<std::int32_t>(static_cast<double>(rate) * ms * 0.001);
}

TEST(ChorusHighRateDelays, FullDepthSweepReachesTwiceTheLongestBaseDelay) {
    struct Case {
        Layout layout;
        float rate;
    };
    for (const Case& c : {Case{kWide, 352800.0f}, Case{kSplit, 384000.0f}, Case{kFlanger, 1411200.0f}}) {
        SCOPED_TRACE(std::string(c.layout.name) + " at " + std::to_string(c.rate) + " Hz");
        const std::int32_t base = samplesOf(c.rate, c.layout.fullScaleDelayMs);
        const std::int32_t frames = 2 * base + 4096;
        const std::int32_t steady = echoAt(c.layout, c.rate, 0.0f, 0.0f, frames);
        const std::int32_t swept = echoAt(c.layout, c.rate, 1.0f, 0.0f, frames);
        EXPECT_NEAR(swept - steady, base, 1);
    }
}

TEST(ChorusHighRateDelays, LongestPreDelayHoldsItsWholeLength) {
    for (const Layout& layout : {kWide, kSplit, kFlanger}) {
        for (float rate : {88200.0f, 705600.0f}) {
            SCOPED_TRACE(std::string(layout.name) + " at " + std::to_string(rate) + " Hz");
            const std::int32_t longest = samplesOf(rate, 500.0);
            const std::int32_t frames = longest + samplesOf(rate, 2.0 * layout.fullScaleDelayMs) + 4096;
            EXPECT_EQ(echoAt(layout, rate, 0.0f, 1.0f, frames) - echoAt(layout, rate, 0.0f, 0.0f, frames), longest - 1);
        }
    }
}

}  // namespace
