// A host may send any float as a parameter value and any positive rate. Nothing the
// chorus plug-ins do with such values may be undefined or touch memory outside their
// buffers (the sanitizer build checks this), and every text fits the 24 bytes the display rules allow.
// Once a host has switched the effect off and on and selected a program of sane settings,
// the output is made of numbers again; and at every rate, low or high, settings within
// their range give output made of numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/plugin_fixture.h"
#include "tests/support/signal_checks.h"

namespace {

constexpr const char* kPlugins[] = {"simplechorus", "widechorus", "splitchorus", "sweepflanger"};

constexpr float kHostileValues[] = {-1.0f,
                                    2.0f,
                                    -3e38f,
                                    3e38f,
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(),
                                    1e-40f};

void exercise(host::Plugin& plugin, const host::AudioBuffers& input) {
    host::AudioBuffers output(plugin.numOutputs(), input.frames());
    plugin.runBlocks(host::ProcessCall::accumulating, input, output, 256);
    plugin.runBlocks(host::ProcessCall::replacing, input, output, 256);
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        EXPECT_LE(plugin.parameterDisplay(i).size(), 23u) << plugin.path() << " parameter " << i;
        plugin.parameterName(i);
        plugin.parameterLabel(i);
    }
    EXPECT_EQ(plugin.textOverruns(), 0);
}

TEST(ChorusHostileValues, ParameterValuesOutsideZeroToOne) {
    for (const char* name : kPlugins) {
        const host::AudioBuffers input = testing_support::noise(2, 2048, 41);
        for (float value : kHostileValues) {
            auto plugin = testing_support::openPlugin(name);
            for (std::int32_t i = 0; i < plugin->numParams(); ++i) plugin->setParameter(i, value);
            SCOPED_TRACE(std::string(name) + " with every parameter at " + std::to_string(value));
            exercise(*plugin, input);
        }
    }
}

TEST(ChorusHostileValues, ExtremeSampleRates) {
    for (const char* name : kPlugins) {
        for (float rate : {1.0f, 1e-30f, 1e7f, 3e38f}) {
            auto plugin = testing_support::openPlugin(name);
            plugin->setSampleRate(rate);
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(rate) + " Hz");
            exercise(*plugin, testing_support::noise(2, 2048, 42));
        }
    }
}

TEST(ChorusHostileValues, OutputIsFiniteAgainAfterSuspendAndASaneProgram) {
    for (const char* name : kPlugins) {
        for (float value : kHostileValues) {
            SCOPED_TRACE(std::string(name) + " after every parameter at " + std::to_string(value));
            auto plugin = testing_support::openPlugin(name);
            plugin->setSampleRate(44100.0f);
            plugin->resume();
            const host::AudioBuffers input = testing_support::noise(plugin->numInputs(), 4096, 43);
            host::AudioBuffers output(plugin->numOutputs(), input.frames());
            for (std::int32_t i = 0; i < plugin->numParams(); ++i) plugin->setParameter(i, value);
            plugin->runBlocks(host::ProcessCall::replacing, input, output, 256);
            plugin->suspend();
            plugin->resume();
            plugin->setProgram(1);  // program 0 now holds the hostile values
            plugin->runBlocks(host::ProcessCall::replacing, input, output, 256);
            EXPECT_TRUE(testing_support::allFinite(output));
        }
    }
}

TEST(ChorusHostileValues, FiniteOutputAtLowAndHighRatesWithEveryControlAtEitherEnd) {
    for (const char* name : kPlugins) {
        for (float rate : {1.0f, 1000.0f, 6000.0f, 1411200.0f}) {
            for (float value : {0.0f, 1.0f}) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(rate) + " Hz, every parameter at " +
                             std::to_string(value));
                auto plugin = testing_support::openPlugin(name);
                plugin->setSampleRate(rate);
                for (std::int32_t i = 0; i < plugin->numParams(); ++i) plugin->setParameter(i, value);
                plugin->resume();
                const host::AudioBuffers input = testing_support::noise(plugin->numInputs(), 4096, 44);
                host::AudioBuffers output(plugin->numOutputs(), input.frames());
                plugin->runBlocks(host::ProcessCall::replacing, input, output, 512);
                EXPECT_TRUE(testing_support::allFinite(output));
            }
        }
    }
}

}  // namespace
