// One NaN or infinite input sample must not silence a chorus for good: once it has passed,
// the voices start again from silence and the output is made of numbers from the next block
// on, whether sound or silence follows. A pre-delay may still hold the sample: it is cleared
// once the sample comes out, or by a suspend, which otherwise keeps a pre-delay's signal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/plugin_fixture.h"
#include "tests/support/signal_checks.h"

namespace {

constexpr const char* kPlugins[] = {"simplechorus", "widechorus", "splitchorus", "sweepflanger"};
constexpr std::int32_t kBlock = 512;

TEST(ChorusNonFiniteInput, OutputIsFiniteFromTheBlockAfterThePoisonedOne) {
    for (const char* name : kPlugins) {
        for (float poison : testing_support::kNonFiniteSamples) {
            SCOPED_TRACE(std::string(name) + " after an input sample of " + std::to_string(poison));
            auto plugin = testing_support::openPlugin(name);
            plugin->setSampleRate(44100.0f);
            plugin->resume();
            host::AudioBuffers out(plugin->numOutputs(), kBlock);
            const auto run = [&](host::AudioBuffers in) {
                out.fill(0.0f);
                plugin->processReplacing(in.pointers(), out.pointers(), kBlock);
                return testing_support::nonFiniteCount(out);
            };
            run(testing_support::noise(plugin->numInputs(), kBlock, 61));
            host::AudioBuffers poisoned = testing_support::noise(plugin->numInputs(), kBlock, 62);
            for (std::int32_t c = 0; c < poisoned.channels(); ++c) poisoned.at(c, 100) = poison;
            run(poisoned);
            EXPECT_EQ(run(host::AudioBuffers(plugin->numInputs(), kBlock)), 0) << "silence after it";
            for (unsigned seed = 63; seed < 67; ++seed)
                EXPECT_EQ(run(testing_support::noise(plugin->numInputs(), kBlock, seed)), 0) << "sound, block " << seed;
        }
    }
}

TEST(ChorusNonFiniteInput, APreDelayedSampleIsClearedOnceItComesOutOrBySuspend) {
    struct Case {
        const char* name;
        std::int32_t preDelay;
    };
    constexpr Case kCases[] = {{"simplechorus", 7}, {"widechorus", 10}, {"splitchorus", 11}, {"sweepflanger", 10}};
    constexpr std::int32_t kPreDelayFrames = 4762;  // 108 ms at 44100 Hz
    constexpr std::int32_t kAfter = 16 * kBlock;
    for (const Case& c : kCases) {
        for (bool suspend : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (suspend ? " with" : " without") + " a suspend");
            auto plugin = testing_support::openPlugin(c.name);
            plugin->setSampleRate(44100.0f);
            plugin->setParameter(c.preDelay, 0.6f);
            plugin->resume();
            host::AudioBuffers poisoned = testing_support::noise(plugin->numInputs(), kBlock, 71);
            for (std::int32_t ch = 0; ch < poisoned.channels(); ++ch)
                poisoned.at(ch, 100) = std::numeric_limits<float>::quiet_NaN();
            host::AudioBuffers out(plugin->numOutputs(), kBlock);
            plugin->processReplacing(poisoned.pointers(), out.pointers(), kBlock);
            if (suspend) {
                plugin->suspend();
                plugin->resume();
            }
            const host::AudioBuffers after = testing_support::noise(plugin->numInputs(), kAfter, 72);
            host::AudioBuffers rest(plugin->numOutputs(), kAfter);
            plugin->runBlocks(host::ProcessCall::replacing, after, rest, kBlock);
            // Without a suspend the sample comes out of the pre-delay and is cleared after that block.
            const std::int32_t finiteFrom = suspend ? 0 : (kPreDelayFrames / kBlock + 1) * kBlock;
            int count = 0;
            for (std::int32_t ch = 0; ch < rest.channels(); ++ch)
                for (std::int32_t n = finiteFrom; n < kAfter; ++n) count += std::isfinite(rest.at(ch, n)) ? 0 : 1;
            EXPECT_EQ(count, 0);
        }
    }
}

}  // namespace
