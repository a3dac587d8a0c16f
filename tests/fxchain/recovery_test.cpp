// The chain keeps making numbers: from the block after a NaN or infinite input sample, once
// its settings are sane again after values far outside their range, and at every sample rate
// (where a sweep that leaps by a large factor each sample can ring the phaser up); and its
// longest echo comes on time at high rates.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/plugin_fixture.h"
#include "tests/support/recovery_checks.h"
#include "tests/support/signal_checks.h"

namespace {

using testing_support::noise;
using testing_support::nonFiniteCount;
using testing_support::nonzeroSamples;
using testing_support::openPlugin;
using testing_support::renderBlocks;

enum : std::int32_t {
    kPhaser, kPhsDep, kPhsFdBk, kPhsRate, kDelay, kDlyFdBk, kDlyCutoff, kDlyLevel,
    kChorus, kChoDly, kChoDepth, kChoRate, kChoFdbk
};

TEST(FxChainRecovery, NonFiniteInputIsGoneFromTheNextBlock) {
    // With the cutoff off and the phaser off the sample goes straight into the echo line.
    const struct {
        const char* setting;
        float phaser;
        float cutoff;
        float chorus;
    } settings[] = {{"factory", 1.0f, 0.5f, 1.0f}, {"echo alone, unfiltered", 0.0f, 1.0f, 0.0f},
                    {"echo and chorus, unfiltered", 0.0f, 1.0f, 1.0f}, {"phaser and echo", 1.0f, 0.5f, 0.0f}};
    for (const auto& s : settings) {
        SCOPED_TRACE(s.setting);
        // Two seconds: several rounds of the 250 ms echo.
        testing_support::expectNonFiniteInputForgotten(
            "fxchain",
            [&](host::Plugin& plugin) {
                plugin.setParameter(kPhaser, s.phaser);
                plugin.setParameter(kDlyCutoff, s.cutoff);
                plugin.setParameter(kChorus, s.chorus);
                plugin.setParameter(kChoFdbk, 0.9f);
            },
            2.0);
    }
}

TEST(FxChainRecovery, WildSettingsLeaveNoTraceOnceAProgramIsSelected) {
    testing_support::expectWildValuesLeaveNoTrace("fxchain", kDlyFdBk, 0.9f);
}

TEST(FxChainRecovery, ChorusSweepLostToAnOverflowingRateStartsAgain) {
    // A rate that overflows leaves the chorus oscillator's position infinite. Once the rate
    // is a number again the sweep starts from the start of its wave, so that a suspended
    // chain continues exactly like a fresh one.
    testing_support::expectLostSweepStartsAgain("fxchain", kChoRate);
}

TEST(FxChainHighRates, LongestEchoArrivesOnTime) {
    // One second is more than the 262144 samples the echo line could first grow to.
    for (float rate : {352800.0f, 384000.0f}) {
        SCOPED_TRACE(rate);
        auto plugin = openPlugin("fxchain");
        plugin->setSampleRate(rate);
        plugin->setParameter(kPhaser, 0.0f);
        plugin->setParameter(kChorus, 0.0f);
        plugin->setParameter(kDlyCutoff, 1.0f);
        plugin->setParameter(kDlyFdBk, 0.0f);
        plugin->setParameter(kDelay, 1.0f);
        const auto samples = static_cast<int>(rate);
        const host::AudioBuffers out = renderBlocks(*plugin, testing_support::impulse(1, samples + 64));
        EXPECT_EQ(nonzeroSamples(out.channel(0)), (std::map<int, float>{{0, 0.5f}, {samples, 0.4f}}));
    }
}

TEST(FxChainLowRates, OutputStaysFinite) {
    struct Setting {
        std::int32_t index;
        float value;
    };
    const struct {
        float rate;
        const char* what;
        std::vector<Setting> settings;
    } cases[] = {
        {10.0f, "factory sweep, phaser feedback -1", {{kPhsFdBk, 0.0f}}},
        {100.0f, "deep fast sweep, phaser feedback -1", {{kPhsDep, 0.7f}, {kPhsFdBk, 0.0f}, {kPhsRate, 0.5f}}},
        {150.0f, "deep fastest sweep, phaser feedback +1", {{kPhsDep, 0.7f}, {kPhsFdBk, 1.0f}, {kPhsRate, 1.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + c.what);
        auto plugin = openPlugin("fxchain");
        plugin->setSampleRate(c.rate);
        for (const Setting& s : c.settings) plugin->setParameter(s.index, s.value);
        EXPECT_EQ(nonFiniteCount(renderBlocks(*plugin, noise(1, 60000, 9))), 0);
    }
    testing_support::expectFiniteAtLowRates("fxchain", 10);
}

}  // namespace
