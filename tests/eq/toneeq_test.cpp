// The tone equaliser driven through its loaded library, as a host drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/eq/eq_measure.h"
#include "tests/support/plugin_fixture.h"

namespace {

using eq_testing::finiteAndBounded;
using eq_testing::measuredGainDb;
using eq_testing::processed;
using testing_support::openPlugin;

// Parameter indices of the plug-in, in the order of the rows in the texts test below. The shelves
// have a gain only; their corners are fixed.
enum : int { kMidFreq, kMidGain, kMidWidth, kLoGain, kHiGain, kMaster };
// The gains that switch their band off near 0 dB. The master is left out, as it has no such zone.
constexpr int kGainIndices[] = {kMidGain, kLoGain, kHiGain};
const std::string kMinusInfinity = "   -\xB0\xB0  ";

std::vector<float> noiseSignal(int frames) { return testing_support::noise(1, frames, 9).channel(0); }

TEST(ToneEqIdentity, RecordDescribesAMonoReplacingEffect) {
    auto plugin = openPlugin("toneeq");
    EXPECT_EQ(plugin->uniqueIdText(), "Kq1j");
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 1);
    EXPECT_EQ(plugin->numParams(), 6);
    EXPECT_EQ(plugin->numPrograms(), 32);
    // Compares the whole flag word, so an additional flag fails the test as much as a missing one.
    EXPECT_EQ(plugin->flags(), effFlagsCanMono | effFlagsCanReplacing);
    EXPECT_EQ(plugin->programName(), "Tone EQ Program");
}

TEST(ToneEqTexts, NamesLabelsAndDefaultDisplays) {
    // Rows follow the parameter index. The spaces are part of the text and differ between rows, as
    // in the two forms of dB, so they must not be evened out.
    const struct {
        const char* name;
        const char* label;
        const char* display;
    } rows[] = {
        {"  Mid ", "    Hz ", "  1087.50"}, {" Mid ", "  dB ", "  0.00"},   {" Mid ", "Octaves", "  2.05"},
        {"  Lo ", "   dB ", "  0.00"},      {"  Hi ", "   dB ", "  0.00"},  {" Master ", "  dB ", "  0.00"},
    };
    auto plugin = openPlugin("toneeq");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plugin->parameterName(i), rows[i].name);
        EXPECT_EQ(plugin->parameterLabel(i), rows[i].label);
        EXPECT_EQ(plugin->parameterDisplay(i), rows[i].display);
        EXPECT_EQ(plugin->parameter(i), 0.5f);
    }
    // One below the range, one just past it and one far out. Unlike the graphic equaliser, which
    // still gives a band name here, every text is empty.
    for (int outside : {-1, 6, 1000}) {
        EXPECT_EQ(plugin->parameterName(outside), "");
        EXPECT_EQ(plugin->parameterLabel(outside), "");
        EXPECT_EQ(plugin->parameterDisplay(outside), "");
        EXPECT_EQ(plugin->parameter(outside), 0.0f);
    }
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(ToneEqDeadZone, EdgesOfEachGain) {
    // The values straddle the 0.4 dB edge: 30 × 0.5133 − 15 = 0.399 is off, 30 × 0.51334 − 15 =
    // 0.4002 is on, and the same holds below 0.5. The last two rows are the ends of the range.
    const struct {
        float value;
        const char* display;
        bool bypassed;
    } rows[] = {
        {0.5133f, "  0.00", true},    {0.4867f, "  0.00", true},     {0.51334f, "  0.40", false},
        {0.48666f, "  -0.40", false}, {1.0f, "  15.00", false},      {0.0f, "  -15.00", false},
    };
    const std::vector<float> input = noiseSignal(4096);
    for (int index : kGainIndices)
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "index " << index << " value " << row.value);
            // A new instance for each case keeps the other gains at 0.5, so that only the band
            // under test can change the signal.
            auto plugin = openPlugin("toneeq");
            plugin->setParameter(index, row.value);
            EXPECT_EQ(plugin->parameterDisplay(index), row.display);
            // Works in both directions: a bypassed band must return the input bit for bit, and an
            // active one must change at least one sample.
            EXPECT_EQ(processed(*plugin, input) == input, row.bypassed);
        }
}

TEST(ToneEqMaster, TextsAndGain) {
    const struct {
        float value;
        const char* display;
    } rows[] = {{1.0f, "  6.02"}, {0.5f, "  0.00"}, {0.0f, kMinusInfinity.c_str()}};
    // At their default of 0.5 all three bands are bypassed, which leaves the master as the only
    // thing acting on the signal.
    const std::vector<float> input = noiseSignal(2048);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        auto plugin = openPlugin("toneeq");
        plugin->setParameter(kMaster, row.value);
        EXPECT_EQ(plugin->parameterDisplay(kMaster), row.display);
        const std::vector<float> output = processed(*plugin, input);
        bool scaled = true;
        // Equality may be exact, since scaling a float by 2, 1 or 0 does not round.
        for (std::size_t i = 0; i < input.size(); ++i) scaled = scaled && output[i] == 2.0f * row.value * input[i];
        EXPECT_TRUE(scaled);
    }
}

TEST(ToneEqDefaults, ProgramPassesInputBitForBit) {
    auto plugin = openPlugin("toneeq");
    const std::vector<float> input = noiseSignal(8192);
    EXPECT_EQ(processed(*plugin, input), input);
}

// Each band alone at +15 and -15 dB; the shelves sit at 80 Hz and 10000 Hz and
// reach halfway to their gain at the corner.
TEST(ToneEqResponse, EachBandWhereItActsAndFarFromIt) {
    const struct {
        const char* band;
        int gainIndex;
        double actsHz;
        // Wider for the shelves: a peak has its full gain at its centre, while a shelf only
        // approaches it, even at 10 Hz, three octaves below the 80 Hz corner.
        double actsToleranceDb;
        // Zero marks the peaking band, which has no corner, and skips the last check.
        double cornerHz;
        double farHz;
    } rows[] = {
        {"Mid", kMidGain, 1087.5, 0.001, 0.0, 20.0},
        {"Lo", kLoGain, 10.0, 0.05, 80.0, 5000.0},
        {"Hi", kHiGain, 21500.0, 0.03, 10000.0, 500.0},
    };
    for (const auto& row : rows)
        for (float v : {1.0f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << row.band << " at " << v);
            const double gainDb = 30.0 * v - 15.0;
            auto plugin = openPlugin("toneeq");
            plugin->setParameter(row.gainIndex, v);
            EXPECT_NEAR(measuredGainDb(*plugin, row.actsHz, 44100.0), gainDb, row.actsToleranceDb);
            EXPECT_NEAR(measuredGainDb(*plugin, row.farHz, 44100.0), 0.0, 0.03);
            if (row.cornerHz > 0.0) {
                // Half the gain in dB, so ±7.5. This pins down the corner frequency, which the
                // checks deep inside and far outside the shelf would barely notice.
                EXPECT_NEAR(measuredGainDb(*plugin, row.cornerHz, 44100.0), gainDb / 2.0, 0.02);
            }
        }
}

// Below 10000 Hz the high shelf's corner moves to 0.45 × the rate (3600 Hz at
// 8000 Hz); between half the rate and the rate it stays and acts at its mirror
// image (16000 − 10000 = 6000 Hz at 16 kHz), stable either way.
TEST(ToneEqFrequencyGuard, HighShelfAtLowSampleRates) {
    // The third row is a second mirror case: 10000 Hz lies between 5512.5 and 11025, so the corner
    // is heard at 11025 − 10000 = 1025 Hz.
    const struct {
        float sampleRate;
        double cornerHz;
    } rows[] = {{8000.0f, 3600.0}, {16000.0f, 6000.0}, {11025.0f, 1025.0}};
    for (const auto& row : rows)
        for (float v : {1.0f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << row.sampleRate << " at " << v);
            auto plugin = openPlugin("toneeq");
            plugin->setSampleRate(row.sampleRate);
            plugin->setParameter(kHiGain, v);
            // 48000 frames are six seconds at 8000 Hz, time enough for a slowly growing section to
            // pass the limit.
            EXPECT_TRUE(finiteAndBounded(processed(*plugin, noiseSignal(48000)), 4.0f));
            EXPECT_NEAR(measuredGainDb(*plugin, row.cornerHz, row.sampleRate), (30.0 * v - 15.0) / 2.0, 0.02);
        }
}

TEST(ToneEqPrograms, SampleRateChangeSelectsProgramZero) {
    auto plugin = openPlugin("toneeq");
    plugin->setParameter(kLoGain, 1.0f);
    // The last of the 32 programs, given the opposite gain to program 0 so that the two cannot be
    // confused below.
    plugin->setProgram(31);
    plugin->setParameter(kLoGain, 0.0f);
    plugin->setSampleRate(96000.0f);
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->parameter(kLoGain), 1.0f);
    EXPECT_EQ(plugin->parameterDisplay(kLoGain), "  15.00");
    // At the 80 Hz corner the shelf has half of its 15 dB. Without a redesign for 96000 Hz the
    // corner would lie near 174 Hz, and the gain here would be clearly higher.
    EXPECT_NEAR(measuredGainDb(*plugin, 80.0, 96000.0), 7.5, 0.02);
    plugin->setProgram(31);
    EXPECT_EQ(plugin->parameter(kLoGain), 0.0f);
}

TEST(ToneEqState, SuspendClearsEveryBand) {
    auto plugin = openPlugin("toneeq");
    // Full boost takes every band out of its bypass; a band that is off would pass silence through
    // and prove nothing about its state.
    for (int index : kGainIndices) plugin->setParameter(index, 1.0f);
    processed(*plugin, noiseSignal(1000));
    // Suspend and resume come between the noise and the zeros, so exact zeros at the output mean
    // that no band kept a trace of the noise.
    plugin->suspend();
    plugin->resume();
    EXPECT_EQ(processed(*plugin, std::vector<float>(1000, 0.0f)), std::vector<float>(1000, 0.0f));
}

TEST(ToneEqContract, DefaultAndAllBandsActive) {
    const host::AudioBuffers input = testing_support::noise(1, 6000, 17);
    testing_support::expectProcessingContract("toneeq", input);
    // The second run has every band filtering: gains of −9, 12 and −15 dB are all well outside the
    // 0.4 dB zone. The mid band is also moved off its default centre, and the master scales by
    // 1.4.
    testing_support::expectProcessingContract("toneeq", input, [](host::Plugin& plugin) {
        plugin.setParameter(kMidGain, 0.2f);
        plugin.setParameter(kMidFreq, 0.8f);
        plugin.setParameter(kLoGain, 0.9f);
        plugin.setParameter(kHiGain, 0.0f);
        plugin.setParameter(kMaster, 0.7f);
    });
}

}  // namespace
