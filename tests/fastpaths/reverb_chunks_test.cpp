// The reverb's stages run a chunk of frames at a time, each by the way its delays allow:
// taps read ahead or stored first, all-passes and combs read as runs or frame by frame,
// the swirl's sweep in range or held, the input stage of each chunk beside the swirl of
// the one before. Rendered in blocks of one frame, every chunk is a single frame and runs
// each frame's operations on their own; every other block size must give the same bits.
// The settings below lead each stage down each of its ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/plugin_fixture.h"

namespace {

enum : int { kSize, kRevT, kLpCut, kHpDamp, kLpDamp, kErLevel, kErSpread, kDensity, kDiffusion, kSwirl, kSpace };

struct Setting {
    const char* name;
    float sampleRate;
    std::vector<std::pair<std::int32_t, float>> values;
};

const Setting kSettings[] = {
    {"taps shorter than a chunk", 44100.0f, {{kErSpread, 0.01f}, {kErLevel, 1.0f}}},
    {"taps of no delay", 44100.0f, {{kErSpread, 0.0f}, {kErLevel, 1.0f}}},
    {"no reflections, input filter off", 44100.0f, {{kErLevel, 0.0f}, {kLpCut, 1.0f}}},
    {"combs and all-passes shorter than a chunk", 8000.0f, {{kSize, 0.02f}, {kSpace, 1.0f}}},
    {"a sweep held within the line", 48000.0f, {{kSwirl, 3.0e5f}}},
    {"the deepest sweep in range", 22050.0f, {{kSwirl, 1.0f}, {kDiffusion, 1.0f}}},
};

TEST(ReverbChunks, EveryBlockSizeGivesTheFramesOfOneAtATime) {
    const host::AudioBuffers signal = testing_support::noise(1, 9000, 12);
    for (const Setting& setting : kSettings) {
        SCOPED_TRACE(setting.name);
        testing_support::expectProcessingContract("ambience", signal, [&setting](host::Plugin& plugin) {
            plugin.setSampleRate(setting.sampleRate);
            for (const auto& [index, value] : setting.values) plugin.setParameter(index, value);
        });
    }
}

}  // namespace
