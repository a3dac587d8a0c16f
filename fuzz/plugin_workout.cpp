/*
 * Drives one plug-in instance through set-up, text reads, processing and a second sample rate,
 * collecting faults instead of stopping at the first. Rates, program, parameter values and input
 * noise follow from the variant by arithmetic alone, so the same number asks for the same session
 * again. Each rate is set before a resume(), the second one after a suspend().
 */
#include "fuzz/plugin_workout.h"

#include <cstdint>
#include <iterator>

#include "fuzz/allocation_watch.h"
#include "host/lib/audio_buffers.h"

namespace robustness {
namespace {

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f, 192000.0f, 8000.0f};
constexpr float kValues[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.33f, 0.9f};
constexpr std::int32_t kFrames = 256;

void fillNoise(host::AudioBuffers& buffers, unsigned seed) {
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::int32_t c = 0; c < buffers.channels(); ++c)
        for (float& sample : buffers.channel(c)) {
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly: 0 gives -1, 12582912 gives 0.5, and the
            // largest, 16777215, stays just below 1.
            sample = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        }
}

void readTexts(host::Plugin& plugin) {
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        plugin.parameterName(i);
        plugin.parameterLabel(i);
        plugin.parameterDisplay(i);
    }
    plugin.programName();
}

}  // namespace

std::vector<std::string> workOut(host::Plugin& plugin, unsigned variant, int blocks) {
    std::vector<std::string> faults;
    plugin.setSampleRate(kRates[variant % std::size(kRates)]);
    plugin.setBlockSize(kFrames);
    // Variant 5 with 3 programs selects program 2. Without the test, a plug-in that has no
    // programs would cause a division by zero.
    if (plugin.numPrograms() > 0) plugin.setProgram(static_cast<std::int32_t>(variant % static_cast<unsigned>(plugin.numPrograms())));
    for (std::int32_t i = 0; i < plugin.numParams(); ++i)
        plugin.setParameter(i, kValues[(variant + static_cast<unsigned>(i)) % std::size(kValues)]);
    plugin.setProgramName("Session " + std::to_string(variant));
    readTexts(plugin);
    plugin.resume();

    host::AudioBuffers input(plugin.numInputs(), kFrames);
    host::AudioBuffers output(plugin.numOutputs(), kFrames);
    fillNoise(input, variant);
    float** inputs = input.pointers();
    float** outputs = output.pointers();
    for (int block = 0; block < blocks; ++block) {
        const auto call = block % 2 ? host::ProcessCall::replacing : host::ProcessCall::accumulating;
        AllocationWatch watch;
        plugin.run(call, inputs, outputs, kFrames);
        // Block 0 may allocate. Block 1 is the first replacing call and is already held to the
        // rule, so set-up that a plug-in puts off until that call is reported.
        if (block > 0 && watch.allocations() > 0)
            faults.push_back("processing block " + std::to_string(block) + " allocated");
    }
    plugin.suspend();
    plugin.setSampleRate(kRates[(variant + 1) % std::size(kRates)]);
    plugin.resume();
    // Runs outside the loop's watch, so buffers may be allocated anew for the second rate.
    plugin.run(host::ProcessCall::accumulating, inputs, outputs, kFrames);
    readTexts(plugin);
    if (plugin.textOverruns() > 0)
        faults.push_back(std::to_string(plugin.textOverruns()) + " text(s) written past the terminator or unterminated");
    return faults;
}

}  // namespace robustness
