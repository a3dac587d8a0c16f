// What a host can throw at the three dynamics effects: NaN or infinite input, any value
// on any parameter. From the block after, each acts again as a fresh instance does:
// quiet and loud passages settle at the same output. And no sample rate matters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/dynamics/dynamics_support.h"
#include "tests/support/plugin_fixture.h"

namespace {

using dynamics_test::joined;
using dynamics_test::processed;
using dynamics_test::steady;
using testing_support::openPlugin;

const char* const kPlugins[] = {"noisegate", "leveler", "peaklimiter"};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kPassage = 6000;

host::AudioBuffers quietNoise() { return testing_support::noise(2, 512, 3, 0.01f); }

// A quiet passage (the gate closes, the compressors leave it alone), then a loud one
// (the gate opens, the compressors act). Each lasts long enough to settle.
host::AudioBuffers quietThenLoud() { return joined({steady(0.002f, 0.002f, kPassage), steady(1.5f, 1.5f, kPassage)}); }

// The settled end of each passage agrees with what a fresh instance gives.
void expectActsAsAFreshInstance(host::Plugin& plugin, const std::string& name) {
    auto fresh = openPlugin(name);
    processed(*fresh, quietNoise());
    const host::AudioBuffers expected = processed(*fresh, quietThenLoud());
    const host::AudioBuffers actual = processed(plugin, quietThenLoud());
    for (int end : {kPassage, 2 * kPassage})
        for (int c = 0; c < 2; ++c)
            for (int i = end - 100; i < end; ++i) {
                const double want = expected.at(c, i);
                ASSERT_NEAR(actual.at(c, i), want, 1e-5 * (1.0 + std::fabs(want))) << "channel " << c << " frame " << i;
            }
}

TEST(DynamicsRecovery, NonFiniteInputIsForgottenByTheNextBlock) {
    for (const char* name : kPlugins)
        for (float bad : {kNaN, kInfinity, -kInfinity}) {
            SCOPED_TRACE(testing::Message() << name << " input " << bad);
            auto plugin = openPlugin(name);
            host::AudioBuffers block = quietNoise();
            block.at(0, 100) = bad;
            processed(*plugin, block);
            expectActsAsAFreshInstance(*plugin, name);
        }
}

// A value far outside 0 to 1 may make the blocks it governs non-finite or leave the
// detector far off; once the host sends the sane value again, the effect acts as before.
TEST(DynamicsRecovery, HostileParameterValuesLeaveNoLostState) {
    for (const char* name : kPlugins)
        for (int index = 0; index < 5; ++index)
            for (float hostile : {kNaN, kInfinity, -kInfinity, -1.0f, 2.0f, 1e30f}) {
                SCOPED_TRACE(testing::Message() << name << " parameter " << index << " at " << hostile);
                auto plugin = openPlugin(name);
                const float sane = plugin->parameter(index);
                plugin->setParameter(index, hostile);
                processed(*plugin, quietNoise());
                plugin->setParameter(index, sane);
                expectActsAsAFreshInstance(*plugin, name);
            }
}

// No setting depends on the rate: every extreme gives finite output at any rate.
TEST(DynamicsRecovery, LowSampleRatesGiveFiniteOutputAtEveryExtreme) {
    for (const char* name : kPlugins)
        for (float rate : {1.0f, 1000.0f, 6000.0f})
            for (float v : {0.0f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << name << " at " << rate << " Hz, every parameter " << v);
                auto plugin = openPlugin(name);
                plugin->setSampleRate(rate);
                for (int index = 0; index < 5; ++index) plugin->setParameter(index, v);
                const host::AudioBuffers out = processed(*plugin, testing_support::noise(2, 4096, 7));
                for (int c = 0; c < 2; ++c)
                    for (float x : out.channel(c)) ASSERT_TRUE(std::isfinite(x));
            }
}

}  // namespace
