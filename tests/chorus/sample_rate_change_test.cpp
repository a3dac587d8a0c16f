// A sample-rate change hands the rate to every part and then selects a program again; it
// neither restarts the sweep oscillator nor empties the lines and filters. So setting the
// rate the instance already runs at must sound exactly like selecting that program.
#include <gtest/gtest.h>

#include "tests/support/plugin_fixture.h"

namespace {

constexpr std::int32_t kEditedProgram = 3;

struct RateChangeCase {
    const char* name;
    std::int32_t rateIndex;
    std::int32_t selectedAfterwards;  // first build: program 0; later build: the current one
};

constexpr RateChangeCase kCases[] = {
    {"simplechorus", 2, 0}, {"splitchorus", 4, 0}, {"sweepflanger", 4, 0}, {"widechorus", 4, kEditedProgram}};

// Sound through an edited program, then either a change to the sample rate in use or the
// program selection that such a change makes, then more sound: what comes out last.
host::AudioBuffers renderAcross(const RateChangeCase& c, bool changeRate) {
    auto plugin = testing_support::openPlugin(c.name);
    plugin->setProgram(kEditedProgram);
    plugin->setParameter(c.rateIndex, 0.6f);
    const host::AudioBuffers before = testing_support::noise(plugin->numInputs(), 5000, 51);
    host::AudioBuffers ignored(plugin->numOutputs(), before.frames());
    plugin->runBlocks(host::ProcessCall::accumulating, before, ignored, 512);
    if (changeRate) plugin->setSampleRate(44100.0f);
    else plugin->setProgram(c.selectedAfterwards);
    EXPECT_EQ(plugin->program(), c.selectedAfterwards);
    const host::AudioBuffers after = testing_support::noise(plugin->numInputs(), 5000, 52);
    host::AudioBuffers out(plugin->numOutputs(), after.frames());
    plugin->runBlocks(host::ProcessCall::accumulating, after, out, 512);
    return out;
}

TEST(ChorusSampleRateChange, KeepsTheSweepAndTheSignalStateRunning) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(renderAcross(c, true) == renderAcross(c, false));
    }
}

}  // namespace
