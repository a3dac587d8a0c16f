// The ways Ardour 7 drives a plug-in that our own renders do not, each shown
// to leave the sound unchanged:
// - when it loads a session it sets every parameter again to the value it
//   read back, in index order, between two mains-on calls;
// - the second instance it runs for a 1-in/1-out plug-in on a stereo track
//   gets its parameter values before the sample rate;
// - it processes with denormals flushed to zero (FTZ and DAZ).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "tests/realhost/flush_denormals.h"
#include "tests/realhost/test_signal.h"
#include "tests/support/plugin_fixture.h"

namespace {

using testing_support::openPlugin;

struct Settings {
    const char* name;
    float (*value)(int index);  // nullptr: the default program as it is
};

const Settings kSettings[] = {
    {"default", nullptr},
    {"low", [](int) { return 0.2f; }},
    {"high", [](int) { return 0.8f; }},
    {"mixed", [](int i) { return static_cast<float>(std::fmod(0.15 + i * 0.618034, 1.0)); }},
};

struct Session {
    float sampleRate = 44100.0f;
    bool parametersBeforeRate = false;  // as Ardour's second instance
    bool setEveryParameterAgain = false;  // as Ardour's session load
    bool flushDenormals = false;
};

void apply(host::Plugin& plugin, const Settings& settings) {
    if (!settings.value) return;
    for (int i = 0; i < plugin.numParams(); ++i) plugin.setParameter(i, settings.value(i));
}

host::AudioBuffers play(const std::string& name, const Settings& settings, const Session& session) {
    auto plugin = openPlugin(name);
    if (session.parametersBeforeRate) apply(*plugin, settings);
    plugin->setSampleRate(session.sampleRate);
    plugin->setBlockSize(1024);
    plugin->resume();
    if (!session.parametersBeforeRate) apply(*plugin, settings);
    if (session.setEveryParameterAgain) {
        for (int i = 0; i < plugin->numParams(); ++i) plugin->setParameter(i, plugin->parameter(i));
        plugin->resume();
    }
    const host::AudioBuffers material =
        realhost::testSignal(plugin->numInputs(), static_cast<std::int32_t>(session.sampleRate), session.sampleRate);
    host::AudioBuffers output(plugin->numOutputs(), material.frames());
    if (session.flushDenormals) {
        const realhost::FlushDenormals flushing;
        plugin->runBlocks(host::ProcessCall::replacing, material, output, 1024);
    } else {
        plugin->runBlocks(host::ProcessCall::replacing, material, output, 1024);
    }
    return output;
}

float largestDifference(const host::AudioBuffers& a, const host::AudioBuffers& b) {
    float largest = 0.0f;
    for (std::int32_t c = 0; c < a.channels(); ++c) {
        for (std::int32_t n = 0; n < a.frames(); ++n) {
            const float d = std::fabs(a.at(c, n) - b.at(c, n));
            if (!(d <= largest)) largest = d;  // NaN sticks
        }
    }
    return largest;
}

class HostSession : public testing::TestWithParam<std::string> {};

TEST_P(HostSession, SettingEveryParameterAgainChangesNothing) {
    for (const Settings& settings : kSettings) {
        EXPECT_TRUE(play(GetParam(), settings, {}) == play(GetParam(), settings, {.setEveryParameterAgain = true}))
            << settings.name;
    }
}

TEST_P(HostSession, ParametersSetBeforeTheSampleRateSurviveIt) {
    for (const float rate : {44100.0f, 48000.0f}) {
        for (const Settings& settings : kSettings) {
            EXPECT_TRUE(play(GetParam(), settings, {.sampleRate = rate}) ==
                        play(GetParam(), settings, {.sampleRate = rate, .parametersBeforeRate = true}))
                << settings.name << " at " << rate << " Hz";
        }
    }
}

// Flushing can only remove values below the smallest normal float, which
// the effects' gains then scale; nothing audible may change.
TEST_P(HostSession, FlushingDenormalsChangesNoAudibleSample) {
    for (const Settings& settings : kSettings) {
        EXPECT_LE(largestDifference(play(GetParam(), settings, {}), play(GetParam(), settings, {.flushDenormals = true})),
                  1e-30f)
            << settings.name;
    }
}

std::vector<std::string> deliverables() {
    std::vector<std::string> names;
    for (const catalogue::Entry& entry : catalogue::entries()) names.emplace_back(entry.deliverable);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Deliverables, HostSession, testing::ValuesIn(deliverables()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
