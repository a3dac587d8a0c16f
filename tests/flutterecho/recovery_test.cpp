// The tape echo keeps making numbers: from the block after a NaN or infinite input sample, once
// its settings are sane again after values far outside their range, and at every sample rate;
// and its longest echo comes on time at high rates.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/plugin_fixture.h"
#include "tests/support/signal_checks.h"

namespace {

using testing_support::kInf;
using testing_support::kNaN;
using testing_support::kWildValues;
using testing_support::noise;
using testing_support::nonFiniteCount;
using testing_support::openPlugin;

enum : std::int32_t { kDelay, kFeedBack, kFlutter, kRate, kLfo, kHiCut, kLoCut, kParameterCount = 13 };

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

TEST(TapeEchoRecovery, NonFiniteInputIsGoneFromTheNextBlock) {
    // With the high cut in the loops the sample reaches a filter's state; with both filters
    // off it goes straight into the lines, and with the low cut on it reaches that state first.
    const struct {
        const char* setting;
        float hiCut;
        float loCut;
    } settings[] = {{"factory", 0.6f, 0.0f}, {"filters off", 1.0f, 0.0f}, {"low cut on", 1.0f, 0.5f}};
    for (const auto& s : settings) {
        for (float poison : {kNaN, kInf, -kInf}) {
            SCOPED_TRACE(std::string(s.setting) + ", input sample " + std::to_string(poison));
            auto plugin = openPlugin("flutterecho");
            plugin->setSampleRate(44100.0f);
            plugin->setParameter(kHiCut, s.hiCut);
            plugin->setParameter(kLoCut, s.loCut);
            host::AudioBuffers poisoned = noise(1, kBlock, 3);
            poisoned.at(0, 100) = poison;
            render(*plugin, poisoned);
            // Two seconds: several rounds of the 360 ms and 180 ms echoes.
            EXPECT_EQ(nonFiniteCount(render(*plugin, noise(1, 2 * 44100, 4))), 0);
        }
    }
}

TEST(TapeEchoRecovery, WildSettingsLeaveNoTraceOnceAProgramIsSelected) {
    for (std::int32_t index = 0; index < kParameterCount; ++index) {
        for (float wild : kWildValues) {
            SCOPED_TRACE("parameter " + std::to_string(index) + " at " + std::to_string(wild));
            auto plugin = openPlugin("flutterecho");
            plugin->setSampleRate(44100.0f);
            plugin->setParameter(kFeedBack, 0.9f);
            plugin->setParameter(index, wild);
            render(*plugin, noise(1, 8 * kBlock, 5));
            plugin->setProgram(1);
            plugin->suspend();
            plugin->resume();
            EXPECT_EQ(nonFiniteCount(render(*plugin, noise(1, 44100, 6))), 0);
        }
    }
}

TEST(TapeEchoRecovery, FlutterLostToAnOverflowingRateStartsAgain) {
    // A rate that overflows leaves the oscillator's position infinite. Once the rate is a
    // number again the flutter starts from the start of its wave, as on a fresh instance.
    for (float wild : {kInf, 1e30f}) {
        SCOPED_TRACE(wild);
        auto used = openPlugin("flutterecho");
        used->setSampleRate(44100.0f);
        used->setParameter(kRate, wild);
        render(*used, noise(1, kBlock, 7));
        used->setProgram(1);
        used->suspend();
        used->resume();
        auto fresh = openPlugin("flutterecho");
        fresh->setSampleRate(44100.0f);
        fresh->setProgram(1);
        const host::AudioBuffers input = noise(1, 44100, 8);
        EXPECT_EQ(render(*used, input), render(*fresh, input));
    }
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
        const host::AudioBuffers out = render(*plugin, impulse);
        EXPECT_EQ(nonzeroSamples(out.channel(0)), (std::map<int, float>{{samples, 1.0f}}));
        EXPECT_EQ(nonzeroSamples(out.channel(1)), (std::map<int, float>{{samples / 2, 1.0f}}));
    }
}

TEST(TapeEchoLowRates, OutputStaysFinite) {
    for (float rate : {1.0f, 10.0f, 1000.0f, 6000.0f}) {
        for (float v : {0.0f, 1.0f}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, every parameter at " + std::to_string(v));
            auto plugin = openPlugin("flutterecho");
            plugin->setSampleRate(rate);
            for (std::int32_t i = 0; i < kParameterCount; ++i) plugin->setParameter(i, v);
            EXPECT_EQ(nonFiniteCount(render(*plugin, noise(1, 8192, 9))), 0);
        }
    }
}

}  // namespace
