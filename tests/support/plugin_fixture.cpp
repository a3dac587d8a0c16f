/*
 * Loads plug-ins by name, makes test signals and checks that a plug-in gives the same result
 * however a host calls it. render runs one new instance over a whole signal;
 * expectProcessingContract takes a single replacing call as the reference and compares other block
 * sizes, the accumulating call and shared buffers with it. The comparisons are exact, which works
 * because every run starts from a new instance with the same setup.
 */
#include "tests/support/plugin_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace testing_support {

std::string pluginPath(const std::string& name) { return std::string(OPFX_PLUGIN_DIR) + "/" + name + ".so"; }
std::string testPluginPath(const std::string& name) {
    return std::string(OPFX_TEST_PLUGIN_DIR) + "/" + name + ".so";
}

std::unique_ptr<host::Plugin> openPlugin(const std::string& name) { return host::Plugin::load(pluginPath(name)); }

host::AudioBuffers impulse(int channels, int frames, float height) {
    host::AudioBuffers buffers(channels, frames);
    // Needs at least one frame, as frame 0 is written without a check.
    for (int c = 0; c < channels; ++c) buffers.at(c, 0) = height;
    return buffers;
}

host::AudioBuffers noise(int channels, int frames, unsigned seed, float amplitude) {
    host::AudioBuffers buffers(channels, frames);
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> spread(-amplitude, amplitude);
    // One generator fills the channels one after the other, so they differ from each other, while
    // channel 0 is the same for any channel count with equal seed, length and amplitude.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i) buffers.at(c, i) = spread(generator);
    return buffers;
}

host::AudioBuffers sine(int channels, int frames, double hz, double sampleRate, float amplitude) {
    host::AudioBuffers buffers(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffers.at(c, i) = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / sampleRate));
    return buffers;
}

namespace {

std::unique_ptr<host::Plugin> freshInstance(const std::string& name, const Setup& setup) {
    auto plugin = openPlugin(name);
    // The setup may be empty. It runs before resume, so the plug-in resumes with its final
    // settings.
    if (setup) setup(*plugin);
    plugin->resume();
    return plugin;
}

// Input laid out on the plug-in's own input count, taken from the given signal.
host::AudioBuffers fitInputs(const host::Plugin& plugin, const host::AudioBuffers& input) {
    host::AudioBuffers fitted(plugin.numInputs(), input.frames());
    // Channels repeat when the plug-in has more inputs than the signal: two channels on three
    // inputs give 0, 1, 0. The signal needs at least one channel, or the remainder divides by
    // zero.
    for (int c = 0; c < plugin.numInputs(); ++c) fitted.channel(c) = input.channel(c % input.channels());
    return fitted;
}

}  // namespace

host::AudioBuffers render(const std::string& name, const host::AudioBuffers& input, host::ProcessCall call,
                          int blockFrames, const Setup& setup) {
    auto plugin = freshInstance(name, setup);
    const host::AudioBuffers fitted = fitInputs(*plugin, input);
    host::AudioBuffers output(plugin->numOutputs(), input.frames());
    plugin->runBlocks(call, fitted, output, blockFrames);
    return output;
}

void expectProcessingContract(const std::string& name, const host::AudioBuffers& input, const Setup& setup) {
    using host::ProcessCall;
    const int frames = input.frames();
    const host::AudioBuffers reference = render(name, input, ProcessCall::replacing, frames, setup);

    // 1, 3 and 31 put block borders at many uneven places, so state that is lost or advanced once
    // per call shows up. The accumulating call can equal the reference because render gives it a
    // new, silent output.
    for (int block : {1, 3, 31, 512, 4096}) {
        EXPECT_TRUE(render(name, input, ProcessCall::replacing, block, setup) == reference)
            << name << ": processReplacing in blocks of " << block << " differs from one block";
        EXPECT_TRUE(render(name, input, ProcessCall::accumulating, block, setup) == reference)
            << name << ": process in blocks of " << block << " differs from processReplacing";
    }

    {  // process adds to what the outputs hold
        auto plugin = freshInstance(name, setup);
        const host::AudioBuffers fitted = fitInputs(*plugin, input);
        host::AudioBuffers output(plugin->numOutputs(), frames);
        // Starting from 0.25 exposes a process call that overwrites its outputs, which a silent
        // buffer would hide.
        output.fill(0.25f);
        plugin->runBlocks(ProcessCall::accumulating, fitted, output, 512);
        bool added = true;
        for (int c = 0; c < output.channels(); ++c)
            for (int i = 0; i < frames; ++i) added = added && output.at(c, i) == reference.at(c, i) + 0.25f;
        EXPECT_TRUE(added) << name << ": process does not add its result to the output buffers";
    }

    for (ProcessCall call : {ProcessCall::replacing, ProcessCall::accumulating}) {
        // In place: the host hands the same buffers as input and output. For the
        // accumulating call the buffers hold the input, so the result is input + effect.
        auto plugin = freshInstance(name, setup);
        // A plug-in with one input and two outputs gets two shared channels, so the second output
        // also lands on a buffer that already holds the signal.
        const int shared = std::max(plugin->numInputs(), plugin->numOutputs());
        host::AudioBuffers buffers(shared, frames);
        for (int c = 0; c < shared; ++c) buffers.channel(c) = input.channel(c % input.channels());
        // The run overwrites the input, so the accumulating check needs this copy for its sum.
        const host::AudioBuffers before = buffers;
        for (int offset = 0; offset < frames; offset += 512) {
            float** pointers = buffers.pointers(offset);
            // The last call is cut to what is left: for 6000 frames it starts at 5632 and has 368.
            plugin->run(call, pointers, pointers, std::min(512, frames - offset));
        }
        bool same = true;
        for (int c = 0; c < plugin->numOutputs(); ++c)
            for (int i = 0; i < frames; ++i) {
                const float expected =
                    call == ProcessCall::replacing ? reference.at(c, i) : before.at(c, i) + reference.at(c, i);
                // Collecting the result in one flag gives a single message per call type instead
                // of one for each differing sample.
                same = same && buffers.at(c, i) == expected;
            }
        EXPECT_TRUE(same) << name << ": in-place " << (call == ProcessCall::replacing ? "processReplacing" : "process")
                          << " differs from separate buffers";
        EXPECT_EQ(plugin->textOverruns(), 0);
    }
}

}  // namespace testing_support
