// The chain keeps making numbers: from the block after a NaN or infinite input sample, once
// its settings are sane again after values far outside their range, and at every sample rate
// (where a sweep that leaps by a large factor each sample can ring the phaser up); and its
// longest echo comes on time at high rates.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/plugin_fixture.h"
#include "tests/support/signal_checks.h"

namespace {

using testing_support::kInf;
using testing_support::kNaN;
using testing_support::kWildValues;
using testing_support::noise;
using testing_support::nonFiniteCount;
using testing_support::openPlugin;

enum : std::int32_t {
    kPhaser, kPhsDep, kPhsFdBk, kPhsRate, kDelay, kDlyFdBk, kDlyCutoff, kDlyLevel,
    kChorus, kChoDly, kChoDepth, kChoRate, kChoFdbk, kParameterCount
};

constexpr std::int32_t kBlock = 512;

host::AudioBuffers render(host::Plugin& plugin, const host::AudioBuffers& input) {
    host::AudioBuffers out(2, input.frames());
    plugin.runBlocks(host::ProcessCall::replacing, input, out, kBlock);
    return out;
}

std::map<int, float> nonzeroSamples(const std::vector<float>& signal) {
    std::map<int, float> found;
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (signal[i] != 0.0f) found[static_cast<int>(i)] = signal[i];
    return found;
}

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
        for (float poison : {kNaN, kInf, -kInf}) {
            SCOPED_TRACE(std::string(s.setting) + ", input sample " + std::to_string(poison));
            auto plugin = openPlugin("fxchain");
            plugin->setSampleRate(44100.0f);
            plugin->setParameter(kPhaser, s.phaser);
            plugin->setParameter(kDlyCutoff, s.cutoff);
            plugin->setParameter(kChorus, s.chorus);
            plugin->setParameter(kChoFdbk, 0.9f);
            host::AudioBuffers poisoned = noise(1, kBlock, 3);
            poisoned.at(0, 100) = poison;
            render(*plugin, poisoned);
            // Two seconds: several rounds of the 250 ms echo.
            EXPECT_EQ(nonFiniteCount(render(*plugin, noise(1, 2 * 44100, 4))), 0);
        }
    }
}

TEST(FxChainRecovery, WildSettingsLeaveNoTraceOnceAProgramIsSelected) {
    for (std::int32_t index = 0; index < kParameterCount; ++index) {
        for (float wild : kWildValues) {
            SCOPED_TRACE("parameter " + std::to_string(index) + " at " + std::to_string(wild));
            auto plugin = openPlugin("fxchain");
            plugin->setSampleRate(44100.0f);
            plugin->setParameter(kDlyFdBk, 0.9f);
            plugin->setParameter(index, wild);
            render(*plugin, noise(1, 8 * kBlock, 5));
            plugin->setProgram(1);
            plugin->suspend();
            plugin->resume();
            EXPECT_EQ(nonFiniteCount(render(*plugin, noise(1, 44100, 6))), 0);
        }
    }
}

TEST(FxChainRecovery, ChorusSweepLostToAnOverflowingRateStartsAgain) {
    // A rate that overflows leaves the chorus oscillator's position infinite. Once the rate
    // is a number again the sweep starts from the start of its wave, so that a suspended
    // chain continues exactly like a fresh one.
    for (float wild : {kInf, 1e30f}) {
        SCOPED_TRACE(wild);
        auto used = openPlugin("fxchain");
        used->setSampleRate(44100.0f);
        used->setParameter(kChoRate, wild);
        render(*used, noise(1, kBlock, 7));
        used->setProgram(1);
        used->suspend();
        used->resume();
        auto fresh = openPlugin("fxchain");
        fresh->setSampleRate(44100.0f);
        fresh->setProgram(1);
        const host::AudioBuffers input = noise(1, 44100, 8);
        EXPECT_EQ(render(*used, input), render(*fresh, input));
    }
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
        const host::AudioBuffers out = render(*plugin, testing_support::impulse(1, samples + 64));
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
        EXPECT_EQ(nonFiniteCount(render(*plugin, noise(1, 60000, 9))), 0);
    }
    for (float rate : {1.0f, 10.0f, 1000.0f, 6000.0f}) {
        for (float v : {0.0f, 1.0f}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, every parameter at " + std::to_string(v));
            auto plugin = openPlugin("fxchain");
            plugin->setSampleRate(rate);
            for (std::int32_t i = 0; i < kParameterCount; ++i) plugin->setParameter(i, v);
            EXPECT_EQ(nonFiniteCount(render(*plugin, noise(1, 8192, 10))), 0);
        }
    }
}

}  // namespace
