/*
 * Drives freshly loaded plug-ins into bad states and uses GoogleTest expectations to judge the
 * output that follows. Each check loads an instance per case, sets the sample rate before any
 * parameter, and names the case in a scoped trace. Where a check has a damaging render, its output
 * is dropped, and only a later render on the same instance is judged, so state must survive
 * between renderBlocks calls.
 */
#include "tests/support/recovery_checks.h"

#include <gtest/gtest.h>

#include "tests/support/plugin_fixture.h"
#include "tests/support/signal_checks.h"

namespace testing_support {

// Nothing is reset here, so successive calls continue one stream. The output takes its channel
// count from the plug-in and its length from the input.
host::AudioBuffers renderBlocks(host::Plugin& plugin, const host::AudioBuffers& input, std::int32_t blockFrames) {
    host::AudioBuffers out(plugin.numOutputs(), input.frames());
    plugin.runBlocks(host::ProcessCall::replacing, input, out, blockFrames);
    return out;
}

// Negative zero compares equal to zero and is left out, while a NaN compares unequal and is kept.
std::map<int, float> nonzeroSamples(const std::vector<float>& signal) {
    std::map<int, float> found;
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (signal[i] != 0.0f) found[static_cast<int>(i)] = signal[i];
    return found;
}

void expectNonFiniteInputForgotten(const std::string& name, const std::function<void(host::Plugin&)>& setup,
                                   double seconds) {
    for (float poison : kNonFiniteSamples) {
        SCOPED_TRACE(name + ": input sample " + std::to_string(poison));
        auto plugin = openPlugin(name);
        plugin->setSampleRate(44100.0f);
        setup(*plugin);
        host::AudioBuffers poisoned = noise(plugin->numInputs(), 512, 3);
        // The same frame is hit in every channel; with 512-frame blocks, 411 more frames follow it
        // in the same call.
        for (std::int32_t c = 0; c < poisoned.channels(); ++c) poisoned.at(c, 100) = poison;
        renderBlocks(*plugin, poisoned);
        const auto frames = static_cast<std::int32_t>(seconds * 44100.0);
        // No suspend, resume or program change comes before this render, so the instance has to
        // recover by itself.
        EXPECT_EQ(nonFiniteCount(renderBlocks(*plugin, noise(plugin->numInputs(), frames, 4))), 0);
    }
}

void expectWildValuesLeaveNoTrace(const std::string& name, std::int32_t loudIndex, float loudValue) {
    const std::int32_t parameters = openPlugin(name)->numParams();
    for (std::int32_t index = 0; index < parameters; ++index) {
        for (float wild : kWildValues) {
            SCOPED_TRACE(name + ": parameter " + std::to_string(index) + " at " + std::to_string(wild));
            auto plugin = openPlugin(name);
            plugin->setSampleRate(44100.0f);
            plugin->setParameter(loudIndex, loudValue);
            // Set after the loud value, so when index equals loudIndex the wild value replaces it.
            plugin->setParameter(index, wild);
            // Eight blocks of 512 run with the wild value in place before the program change.
            renderBlocks(*plugin, noise(plugin->numInputs(), 4096, 5));
            plugin->setProgram(1);
            plugin->suspend();
            plugin->resume();
            EXPECT_EQ(nonFiniteCount(renderBlocks(*plugin, noise(plugin->numInputs(), 44100, 6))), 0);
        }
    }
}

void expectLostSweepStartsAgain(const std::string& name, std::int32_t rateIndex) {
    for (float wild : {kInf, 1e30f}) {
        SCOPED_TRACE(name + ": rate at " + std::to_string(wild));
        auto used = openPlugin(name);
        used->setSampleRate(44100.0f);
        used->setParameter(rateIndex, wild);
        renderBlocks(*used, noise(used->numInputs(), 512, 7));
        used->setProgram(1);
        used->suspend();
        used->resume();
        auto fresh = openPlugin(name);
        fresh->setSampleRate(44100.0f);
        fresh->setProgram(1);
        // One buffer feeds both instances, since the outputs are compared for exact equality.
        const host::AudioBuffers input = noise(used->numInputs(), 44100, 8);
        EXPECT_EQ(renderBlocks(*used, input), renderBlocks(*fresh, input));
    }
}

void expectFiniteAtLowRates(const std::string& name, unsigned seed) {
    for (float rate : {1.0f, 10.0f, 1000.0f, 6000.0f}) {
        for (float v : {0.0f, 1.0f}) {
            SCOPED_TRACE(name + " at " + std::to_string(rate) + " Hz, every parameter at " + std::to_string(v));
            auto plugin = openPlugin(name);
            plugin->setSampleRate(rate);
            for (std::int32_t i = 0; i < plugin->numParams(); ++i) plugin->setParameter(i, v);
            EXPECT_EQ(nonFiniteCount(renderBlocks(*plugin, noise(plugin->numInputs(), 8192, seed))), 0);
        }
    }
}

}  // namespace testing_support
