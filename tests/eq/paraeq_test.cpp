// The parametric equaliser driven through its loaded library, as a host drives it.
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

enum : int {
    kMidFreq, kMidGain, kMidWidth, kMid2Freq, kMid2Gain, kMid2Width,
    kLoGain, kLoFreq, kLoSlope, kHiGain, kHiFreq, kHiSlope, kMaster
};
constexpr int kGainIndices[] = {kMidGain, kMid2Gain, kLoGain, kHiGain};
const std::string kMinusInfinity = "   -\xB0\xB0  ";

std::vector<float> noiseSignal(int frames) { return testing_support::noise(1, frames, 3).channel(0); }

TEST(ParametricEqIdentity, RecordDescribesAMonoReplacingEffect) {
    auto plugin = openPlugin("paraeq");
    EXPECT_EQ(plugin->uniqueIdText(), "Kq1g");
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 1);
    EXPECT_EQ(plugin->numParams(), 13);
    EXPECT_EQ(plugin->numPrograms(), 32);
    EXPECT_EQ(plugin->flags(), effFlagsCanMono | effFlagsCanReplacing);
    EXPECT_EQ(plugin->programName(), "Para EQ Program");
}

TEST(ParametricEqTexts, NamesLabelsAndDefaultDisplays) {
    const struct {
        const char* name;
        const char* label;
        const char* display;
        float value;
    } rows[] = {
        {"  Mid ", "    Hz ", "  1087.50", 0.5f},   {" Mid ", "  dB ", "  0.00", 0.5f},
        {" Mid ", "Octaves", "  2.05", 0.5f},       {"  Mid2 ", "    Hz ", "  2809.70", 0.7f},
        {" Mid2 ", "  dB ", "  0.00", 0.5f},        {" Mid2 ", "Octaves", "  2.05", 0.5f},
        {"  Lo ", "   dB ", "  0.00", 0.5f},        {"  Lo ", "  Hz ", "  80.38", 0.45f},
        {"  Lo ", " Slope ", "  0.95", 0.95f},      {"  Hi ", "   dB ", "  0.00", 0.5f},
        {"  Hi ", "  Hz ", "  10880.00", 0.6f},     {"  Hi ", " Slope", "  0.95", 0.95f},
        {" Master ", "  dB ", "  0.00", 0.5f},
    };
    auto plugin = openPlugin("paraeq");
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plugin->parameterName(i), rows[i].name);
        EXPECT_EQ(plugin->parameterLabel(i), rows[i].label);
        EXPECT_EQ(plugin->parameterDisplay(i), rows[i].display);
        EXPECT_EQ(plugin->parameter(i), rows[i].value);
    }
    for (int outside : {-1, 13, 1000}) {
        EXPECT_EQ(plugin->parameterName(outside), "");
        EXPECT_EQ(plugin->parameterLabel(outside), "");
        EXPECT_EQ(plugin->parameterDisplay(outside), "");
        EXPECT_EQ(plugin->parameter(outside), 0.0f);
        plugin->setParameter(outside, 0.9f);
    }
    EXPECT_EQ(plugin->parameterDisplay(0), "  1087.50");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(ParametricEqTexts, RangeEndsOfTheLaws) {
    const struct {
        int index;
        float value;
        const char* display;
    } rows[] = {
        {kMidFreq, 0.0f, "  100.00"},   {kMidFreq, 1.0f, "  8000.00"},  {kMid2Width, 0.0f, "  0.10"},
        {kMid2Width, 1.0f, "  4.00"},   {kLoFreq, 0.0f, "  50.00"},     {kLoFreq, 1.0f, "  200.00"},
        {kHiFreq, 0.0f, "  8000.00"},   {kHiFreq, 1.0f, "  16000.00"},  {kHiSlope, 0.0f, "  0.00"},
        {kLoGain, 1.0f, "  15.00"},     {kHiGain, 0.0f, "  -15.00"},
    };
    auto plugin = openPlugin("paraeq");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        plugin->setParameter(row.index, row.value);
        EXPECT_EQ(plugin->parameterDisplay(row.index), row.display);
        EXPECT_EQ(plugin->parameter(row.index), row.value);
    }
}

// Below 0.4 dB the band is switched off: the display reads 0 and the input passes
// bit for bit; from 0.4 dB on the band filters.
TEST(ParametricEqDeadZone, EdgesOfEachGain) {
    const struct {
        float value;
        const char* display;
        bool bypassed;
    } rows[] = {
        {0.5f, "  0.00", true},          {0.5133f, "  0.00", true},  {0.4867f, "  0.00", true},
        {0.51334f, "  0.40", false},     {0.48666f, "  -0.40", false}, {0.52f, "  0.60", false},
        {0.48f, "  -0.60", false},
    };
    const std::vector<float> input = noiseSignal(4096);
    for (int index : kGainIndices)
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "index " << index << " value " << row.value);
            auto plugin = openPlugin("paraeq");
            plugin->setParameter(index, row.value);
            EXPECT_EQ(plugin->parameterDisplay(index), row.display);
            EXPECT_EQ(processed(*plugin, input) == input, row.bypassed);
        }
}

TEST(ParametricEqMaster, TextsAndGain) {
    const struct {
        float value;
        const char* display;
    } rows[] = {{1.0f, "  6.02"}, {0.5f, "  0.00"}, {0.25f, "  -6.02"}, {0.0f, kMinusInfinity.c_str()}};
    const std::vector<float> input = noiseSignal(2048);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        auto plugin = openPlugin("paraeq");
        plugin->setParameter(kMaster, row.value);
        EXPECT_EQ(plugin->parameterDisplay(kMaster), row.display);
        const std::vector<float> output = processed(*plugin, input);
        bool scaled = true;
        for (std::size_t i = 0; i < input.size(); ++i) scaled = scaled && output[i] == 2.0f * row.value * input[i];
        EXPECT_TRUE(scaled);
    }
}

TEST(ParametricEqDefaults, ProgramPassesInputBitForBit) {
    auto plugin = openPlugin("paraeq");
    const std::vector<float> input = noiseSignal(8192);
    EXPECT_EQ(processed(*plugin, input), input);
}

// Each band alone at +15 and -15 dB: the gain where the band acts and far from it.
TEST(ParametricEqResponse, EachBandAtItsCentreAndFarFromIt) {
    const struct {
        const char* band;
        int gainIndex;
        double actsHz;  // centre of a peaking band; far inside a shelf
        double actsToleranceDb;
        double farHz;
    } rows[] = {
        {"Mid", kMidGain, 1087.5, 0.001, 20.0},
        {"Mid2", kMid2Gain, 2809.7, 0.001, 20.0},
        {"Lo", kLoGain, 10.0, 0.05, 5000.0},
        {"Hi", kHiGain, 21500.0, 0.01, 500.0},
    };
    for (const auto& row : rows)
        for (float v : {1.0f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << row.band << " at " << v);
            const double gainDb = 30.0 * v - 15.0;
            auto plugin = openPlugin("paraeq");
            plugin->setParameter(row.gainIndex, v);
            EXPECT_NEAR(measuredGainDb(*plugin, row.actsHz, 44100.0), gainDb, row.actsToleranceDb);
            EXPECT_NEAR(measuredGainDb(*plugin, row.farHz, 44100.0), 0.0, 0.03);
        }
}

// A shelf's corner sits halfway to its gain; that is how the corner it was
// designed at can be heard.
TEST(ParametricEqResponse, ShelfCornersSitHalfwayToTheirGain) {
    auto plugin = openPlugin("paraeq");
    plugin->setParameter(kLoGain, 1.0f);
    plugin->setParameter(kHiGain, 0.0f);
    EXPECT_NEAR(measuredGainDb(*plugin, 80.375, 44100.0), 7.5, 0.02);
    EXPECT_NEAR(measuredGainDb(*plugin, 10880.0, 44100.0), -7.5, 0.02);
}

// A change of the slope alone redesigns the low shelf, like its gain or corner.
TEST(ParametricEqResponse, LoSlopeRedesignsTheLowShelf) {
    auto plugin = openPlugin("paraeq");
    plugin->setParameter(kLoGain, 1.0f);
    const double steep = measuredGainDb(*plugin, 250.0, 44100.0);
    plugin->setParameter(kLoSlope, 0.2f);
    const double gentle = measuredGainDb(*plugin, 250.0, 44100.0);
    EXPECT_GT(gentle - steep, 1.0);
}

// A corner above the sample rate moves to 0.45 × the rate; at 8000 Hz the high
// shelf's 10880 Hz corner becomes 3600 Hz. One between half the rate and the rate
// is used as it is.
TEST(ParametricEqFrequencyGuard, CornerAboveTheSampleRate) {
    auto plugin = openPlugin("paraeq");
    plugin->setSampleRate(8000.0f);
    plugin->setParameter(kHiGain, 1.0f);
    EXPECT_NEAR(measuredGainDb(*plugin, 3600.0, 8000.0), 7.5, 0.02);
    EXPECT_NEAR(measuredGainDb(*plugin, 100.0, 8000.0), 0.0, 0.05);
}

// Between half the rate and the rate a shelf corner acts at its mirror image
// below half the rate (16000 − 10880 = 5120 Hz at 16 kHz), and the section stays
// stable for every gain and slope, also with the corner on half the rate itself
// (16000 Hz at 32 kHz), where the shelf lifts nothing.
TEST(ParametricEqFrequencyGuard, CornerFromHalfTheRateToTheRateStaysStable) {
    const struct {
        float sampleRate;
        float corner;
        double shelfHz;
        double cornerGainDb;  // at +15 dB
    } rows[] = {{16000.0f, 0.6f, 5120.0, 7.5}, {32000.0f, 1.0f, 1000.0, 0.0}, {8000.0f, 0.0f, 1000.0, 15.0}};
    for (const auto& row : rows)
        for (float slope : {0.0f, 0.5f, 0.95f, 1.0f})
            for (float gain : {0.0f, 0.3f, 0.7f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << "rate " << row.sampleRate << " slope " << slope << " gain " << gain);
                auto plugin = openPlugin("paraeq");
                plugin->setSampleRate(row.sampleRate);
                plugin->setParameter(kHiFreq, row.corner);
                plugin->setParameter(kHiSlope, slope);
                plugin->setParameter(kHiGain, gain);
                EXPECT_TRUE(finiteAndBounded(processed(*plugin, noiseSignal(48000)), 4.0f));
                if (slope == 0.95f && gain == 1.0f) {
                    EXPECT_NEAR(measuredGainDb(*plugin, row.shelfHz, row.sampleRate), row.cornerGainDb, 0.02);
                }
            }
}

// A peaking band centred on half the sample rate (8000 Hz at 16 kHz) spreads over
// the whole spectrum; it becomes a plain gain instead of a section without decay.
TEST(ParametricEqFrequencyGuard, PeakAtHalfTheSampleRateIsAPlainGain) {
    for (float width : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(width);
        auto plugin = openPlugin("paraeq");
        plugin->setSampleRate(16000.0f);
        plugin->setParameter(kMidFreq, 1.0f);
        plugin->setParameter(kMidWidth, width);
        plugin->setParameter(kMidGain, 1.0f);
        EXPECT_TRUE(finiteAndBounded(processed(*plugin, noiseSignal(48000)), 4.0f));
        EXPECT_NEAR(measuredGainDb(*plugin, 1000.0, 16000.0), 15.0, 0.01);
    }
}

// At a sample rate some thousand times the centre, a narrow band has its poles
// on the unit circle in float; it shrinks to nothing instead of ringing on.
TEST(ParametricEqFrequencyGuard, PeakAtAVanishingFractionOfTheRateIsUnity) {
    auto plugin = openPlugin("paraeq");
    plugin->setSampleRate(2e7f);
    plugin->setParameter(kMidFreq, 0.0f);
    plugin->setParameter(kMidWidth, 0.0f);
    plugin->setParameter(kMidGain, 1.0f);
    const std::vector<float> input = noiseSignal(20000);
    EXPECT_EQ(processed(*plugin, input), input);
}

// Slope 0 has no shelf design of its own; every slope from 0 to 1 gives a finite,
// stable shelf at every corner and gain.
TEST(ParametricEqShelves, EverySlopeGivesAStableShelf) {
    for (float slope : {0.0f, 1e-30f, 0.0005f, 0.001f, 0.01f, 1.0f})
        for (float corner : {0.0f, 1.0f})
            for (float gain : {0.0f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << "slope " << slope << " corner " << corner << " gain " << gain);
                auto plugin = openPlugin("paraeq");
                plugin->setParameter(kLoSlope, slope);
                plugin->setParameter(kLoFreq, corner);
                plugin->setParameter(kLoGain, gain);
                plugin->setParameter(kHiSlope, slope);
                plugin->setParameter(kHiFreq, corner);
                plugin->setParameter(kHiGain, gain);
                EXPECT_TRUE(finiteAndBounded(processed(*plugin, noiseSignal(44100)), 4.0f));
            }
}

// Slopes below the smallest usable one, 0.001, are designed with it.
TEST(ParametricEqShelves, SlopeZeroIsTheSmallestUsableSlope) {
    const std::vector<float> input = noiseSignal(8192);
    std::vector<float> outputs[2];
    for (int i = 0; i < 2; ++i) {
        auto plugin = openPlugin("paraeq");
        plugin->setParameter(kLoGain, 1.0f);
        plugin->setParameter(kHiGain, 0.0f);
        plugin->setParameter(kLoSlope, i == 0 ? 0.0f : 0.001f);
        plugin->setParameter(kHiSlope, i == 0 ? 0.0f : 0.001f);
        outputs[i] = processed(*plugin, input);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0], input);
}

// The first framework build re-selects program 0 after a sample-rate change, with
// program 0's stored values, and redesigns every band at the new rate.
TEST(ParametricEqPrograms, SampleRateChangeSelectsProgramZero) {
    auto plugin = openPlugin("paraeq");
    plugin->setParameter(kMidGain, 1.0f);
    plugin->setParameter(kMidFreq, 0.6f);
    plugin->setProgram(5);
    EXPECT_EQ(plugin->parameter(kMidGain), 0.5f);
    plugin->setParameter(kMidGain, 0.0f);
    plugin->setSampleRate(22050.0f);
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->parameter(kMidGain), 1.0f);
    EXPECT_EQ(plugin->parameterDisplay(kMidFreq), "  1806.40");
    EXPECT_NEAR(measuredGainDb(*plugin, 1806.4, 22050.0), 15.0, 0.001);
    plugin->setProgram(5);
    EXPECT_EQ(plugin->parameter(kMidGain), 0.0f);
}

TEST(ParametricEqPrograms, NamesAreKeptPerProgramAndCutTo23Characters) {
    auto plugin = openPlugin("paraeq");
    plugin->setProgram(3);
    plugin->setProgramName("A name far longer than the field");
    EXPECT_EQ(plugin->programName(), "A name far longer than ");
    plugin->setProgram(4);
    EXPECT_EQ(plugin->programName(), "Para EQ Program");
    plugin->setProgram(3);
    EXPECT_EQ(plugin->programName(), "A name far longer than ");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

// Power off zeroes every band's state: silence after it stays exact silence.
TEST(ParametricEqState, SuspendClearsEveryBand) {
    auto plugin = openPlugin("paraeq");
    for (int index : kGainIndices) plugin->setParameter(index, 1.0f);
    processed(*plugin, noiseSignal(1000));
    plugin->suspend();
    plugin->resume();
    EXPECT_EQ(processed(*plugin, std::vector<float>(1000, 0.0f)), std::vector<float>(1000, 0.0f));
}

TEST(ParametricEqContract, DefaultAndAllBandsActive) {
    const host::AudioBuffers input = testing_support::noise(1, 6000, 11);
    testing_support::expectProcessingContract("paraeq", input);
    testing_support::expectProcessingContract("paraeq", input, [](host::Plugin& plugin) {
        plugin.setParameter(kMidGain, 0.9f);
        plugin.setParameter(kMid2Gain, 0.1f);
        plugin.setParameter(kLoGain, 1.0f);
        plugin.setParameter(kHiGain, 0.2f);
        plugin.setParameter(kMaster, 0.3f);
    });
}

}  // namespace
