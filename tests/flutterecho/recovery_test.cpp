// The tape echo keeps making numbers: from the block after a NaN or infinite input sample, once
// its settings are sane again after values far outside their range, and at every sample rate;
// and its longest echo comes on time at high rates.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/plugin_fixture.h"
#include "tests/support/recovery_checks.h"

namespace {

using testing_support::nonzeroSamples;
using testing_support::openPlugin;
using testing_support::renderBlocks;

enum : std::int32_t { kDelay, kFeedBack, kFlutter, kRate, kLfo, kHiCut, kLoCut };

TEST(TapeEchoRecovery, NonFiniteInputIsGoneFromTheNextBlock) {
    // With the high cut in the loops the sample reaches a filter's state; with both filters
    // off it goes straight into the lines, and with the low cut on it reaches that state first.
    const struct {
        const char* setting;
        float hiCut;
        float loCut;
    } settings[] = {{"factory", 0.6f, 0.0f}, {"filters off", 1.0f, 0.0f}, {"low cut on", 1.0f, 0.5f}};
    for (const auto& s : settings) {
        SCOPED_TRACE(s.setting);
        // Two seconds: several rounds of the 360 ms and 180 ms echoes.
        testing_support::expectNonFiniteInputForgotten(
            "flutterecho",
            [&](host::Plugin& plugin) {
                plugin.setParameter(kHiCut, s.hiCut);
                plugin.setParameter(kLoCut, s.loCut);
            },
            2.0);
    }
}

TEST(TapeEchoRecovery, WildSettingsLeaveNoTraceOnceAProgramIsSelected) {
    testing_support::expectWildValuesLeaveNoTrace("flutterecho", kFeedBack, 0.9f);
}

TEST(TapeEchoRecovery, FlutterLostToAnOverflowingRateStartsAgain) {
    // A rate that overflows leaves the oscillator's position infinite. Once the rate is a
    // number again the flutter starts from the start of its wave, as on a fresh instance.
    testing_support::expectLostSweepStartsAgain("flutterecho", kRate);
}

TEST(TapeEchoHighRates, LongestEchoArrivesOnTime) {
    // One second is more than the 262144 samples a line first held; the short tap is half of it.
    for (float rate : {352800.0f, 384000.0f}) {
        SCOPED_TRACE(rate);
        auto plugin = openPlugin("flutterecho");
        plugin->setSampleRate(rate);
        plugin->setParameter(kFeedBack, 0.0f);
        plugin->setParameter(kFlutter, 0.0f);
        plugin->setParameter(kHiCut, 1.0f);
        plugin->setParameter(kDelay, 1.0f);
        const auto samples = static_cast<int>(rate);
        host::AudioBuffers impulse = testing_support::impulse(1, samples + 64);
        const host::AudioBuffers out = renderBlocks(*plugin, impulse);
        EXPECT_EQ(nonzeroSamples(out.channel(0)), (std::map<int, float>{{samples, 1.0f}}));
        EXPECT_EQ(nonzeroSamples(out.channel(1)), (std::map<int, float>{{samples / 2, 1.0f}}));
    }
}

TEST(TapeEchoLowRates, OutputStaysFinite) {
    testing_support::expectFiniteAtLowRates("flutterecho", 9);
}

}  // namespace
