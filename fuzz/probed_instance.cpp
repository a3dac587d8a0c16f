/*
 * Feeds noise through one plug-in instance and folds each block's measurement into a single
 * RunLevel. Clean and poisoned runs share one loop, and the noise source is not reset when the
 * instance is renewed.
 */
#include "fuzz/probed_instance.h"

#include <algorithm>
#include <limits>

namespace robustness {

ProbedInstance::ProbedInstance(std::shared_ptr<host::PluginLibrary> libraryIn, float rate)
    : library(std::move(libraryIn)), sampleRate(rate) {
    renew();
}

// The old instance is destroyed before its successor is created, so the two never overlap.
// References obtained earlier from plugin() dangle after this call.
void ProbedInstance::renew() {
    instance.reset();
    instance = std::make_unique<host::Plugin>(library, host::HostOptions{});
    instance->setSampleRate(sampleRate);
    instance->setBlockSize(kFrames);
    instance->resume();
    input = host::AudioBuffers(instance->numInputs(), kFrames);
    output = host::AudioBuffers(instance->numOutputs(), kFrames);
}

RunLevel ProbedInstance::run(int blocks) { return runBlocks(blocks, false); }
RunLevel ProbedInstance::runPoisoned() { return runBlocks(1, true); }

void ProbedInstance::suspendAndResume() {
    instance->suspend();
    instance->resume();
}

RunLevel ProbedInstance::runBlocks(int blocks, bool poisoned) {
    RunLevel level;
    for (int block = 0; block < blocks; ++block) {
        noise.fill(input, kFrames);
        // Poison goes in after the fill, which would otherwise overwrite it; the fixed positions
        // need kFrames above 300.
        if (poisoned)
            for (std::int32_t c = 0; c < input.channels(); ++c) {
                input.at(c, 100) = std::numeric_limits<float>::quiet_NaN();
                input.at(c, 200) = std::numeric_limits<float>::infinity();
                input.at(c, 300) = -std::numeric_limits<float>::infinity();
            }
        runAnnouncedCall(*instance, input, output, kFrames);
        const BlockLevel blockLevel = measure(output, kFrames);
        const bool normal = blockLevel.finite && !blockLevel.tooLoud();
        level.allFinite = level.allFinite && blockLevel.finite;
        level.allNormal = level.allNormal && normal;
        // Overwritten by each block, whereas allNormal stays false once cleared: loud then normal
        // gives lastNormal true, allNormal false.
        level.lastNormal = normal;
        level.peak = std::max(level.peak, blockLevel.peak);
    }
    return level;
}

}  // namespace robustness
