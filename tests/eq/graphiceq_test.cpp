// The graphic equaliser driven through its loaded library, as a host drives it.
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

// The bands hold parameters 0 to 6, so a band number serves both as parameter index and as index
// into kCentresHz.
constexpr int kMaster = 7;
constexpr double kCentresHz[] = {80.0, 160.0, 320.0, 640.0, 1280.0, 2560.0, 5120.0};
// Expected display for a master of 0, whose gain has no finite value in dB. The hex escapes fix
// the bytes whatever encoding the source is read in.
const std::string kMinusInfinity = "   -\xB0\xB0  ";

std::vector<float> noiseSignal(int frames) { return testing_support::noise(1, frames, 5).channel(0); }

TEST(GraphicEqIdentity, RecordDescribesAMonoReplacingEffect) {
    auto plugin = openPlugin("graphiceq");
    EXPECT_EQ(plugin->uniqueIdText(), "Kq1h");
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 1);
    EXPECT_EQ(plugin->numParams(), 8);
    EXPECT_EQ(plugin->numPrograms(), 32);
    EXPECT_EQ(plugin->flags(), effFlagsCanMono | effFlagsCanReplacing);
    EXPECT_EQ(plugin->programName(), "Graphic EQ Program");
}

TEST(GraphicEqTexts, NamesLabelsAndDefaultDisplays) {
    const char* labels[] = {"    80 ", "   160 ", "   320 ", "   640 ", "  1280 ", "  2560 ", "  5120 ", "  dB "};
    auto plugin = openPlugin("graphiceq");
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plugin->parameterName(i), i == kMaster ? " Master " : "  dB ");
        EXPECT_EQ(plugin->parameterLabel(i), labels[i]);
        EXPECT_EQ(plugin->parameterDisplay(i), "  0.00");
        EXPECT_EQ(plugin->parameter(i), 0.5f);
    }
    // The band name answers for any index but the master's; label and display
    // answer nothing outside the parameters.
    for (int outside : {-1, 8, 1000}) {
        EXPECT_EQ(plugin->parameterName(outside), "  dB ");
        EXPECT_EQ(plugin->parameterLabel(outside), "");
        EXPECT_EQ(plugin->parameterDisplay(outside), "");
        EXPECT_EQ(plugin->parameter(outside), 0.0f);
    }
    plugin->setParameter(0, 1.0f);
    plugin->setParameter(6, 0.0f);
    // 30 × 0.51 − 15 = 0.3 dB. The tone equaliser shows 0.00 for a gain this small, since its
    // bands are off below 0.4 dB.
    plugin->setParameter(3, 0.51f);  // no dead zone
    EXPECT_EQ(plugin->parameterDisplay(0), "  15.00");
    EXPECT_EQ(plugin->parameterDisplay(6), "  -15.00");
    EXPECT_EQ(plugin->parameterDisplay(3), "  0.30");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(GraphicEqMaster, TextsAndGain) {
    const struct {
        float value;
        const char* display;
    } rows[] = {{1.0f, "  6.02"}, {0.5f, "  0.00"}, {0.0f, kMinusInfinity.c_str()}};
    // The bands stay at 0 dB and pass the signal unchanged, so the master's factor of 2 × value is
    // all that can alter it: 1 doubles (6.02 dB), 0.5 keeps, 0 silences.
    const std::vector<float> input = noiseSignal(2048);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        auto plugin = openPlugin("graphiceq");
        plugin->setParameter(kMaster, row.value);
        EXPECT_EQ(plugin->parameterDisplay(kMaster), row.display);
        const std::vector<float> output = processed(*plugin, input);
        bool scaled = true;
        // Exact comparison works because the factors are 2, 1 and 0, which multiply a float
        // without rounding. The flag gathers the samples so that a failure is reported once per
        // row.
        for (std::size_t i = 0; i < input.size(); ++i) scaled = scaled && output[i] == 2.0f * row.value * input[i];
        EXPECT_TRUE(scaled);
    }
}

// Every band filters at 0 dB, and a flat band is an exact identity.
TEST(GraphicEqDefaults, ProgramPassesInputBitForBit) {
    auto plugin = openPlugin("graphiceq");
    const std::vector<float> input = noiseSignal(8192);
    EXPECT_EQ(processed(*plugin, input), input);
}

// Each band alone at +15 and -15 dB, measured at its centre and three octaves or
// more away from it.
TEST(GraphicEqResponse, EachBandAtItsCentreAndFarFromIt) {
    for (int band = 0; band < 7; ++band)
        for (float v : {1.0f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << "band " << band << " at " << v);
            auto plugin = openPlugin("graphiceq");
            plugin->setParameter(band, v);
            // Four octaves away, on the side with room below 22050 Hz: band 3 is checked at 640 ×
            // 16 = 10240 Hz, band 6 at 5120 / 16 = 320 Hz. Going up from band 5 would already give
            // 40960 Hz.
            const double farHz = band < 4 ? kCentresHz[band] * 16.0 : kCentresHz[band] / 16.0;
            EXPECT_NEAR(measuredGainDb(*plugin, kCentresHz[band], 44100.0), 30.0 * v - 15.0, 0.001);
            EXPECT_NEAR(measuredGainDb(*plugin, farHz, 44100.0), 0.0, 0.1);
        }
}

// At 4000 Hz the 5120 Hz band lies above the sample rate and peaks at 1800 Hz
// instead; at 8000 Hz it stays where it is, and peaks at its mirror image
// 8000 − 5120 = 2880 Hz.
TEST(GraphicEqFrequencyGuard, BandAboveTheSampleRate) {
    // 5120 is above 4000, so the centre becomes 0.45 × 4000 = 1800 Hz. It is below 8000, so the
    // design keeps it, and a sampled filter cannot tell 5120 Hz from 2880 Hz at that rate.
    const struct {
        float sampleRate;
        double peakHz;
    } rows[] = {{4000.0f, 1800.0}, {8000.0f, 2880.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sampleRate);
        auto plugin = openPlugin("graphiceq");
        plugin->setSampleRate(row.sampleRate);
        plugin->setParameter(6, 1.0f);
        EXPECT_NEAR(measuredGainDb(*plugin, row.peakHz, row.sampleRate), 15.0, 0.001);
    }
}

// Bands exactly on half the sample rate or on the rate itself spread over the
// whole spectrum and become plain gains.
TEST(GraphicEqFrequencyGuard, BandsOnHalfTheRateAndOnTheRate) {
    // At 10240 Hz band 6 sits on half the rate. At 5120 Hz it sits on the rate and band 5 on half
    // of it; at 2560 Hz the same holds for bands 5 and 4.
    for (float rate : {10240.0f, 5120.0f, 2560.0f}) {
        SCOPED_TRACE(rate);
        auto plugin = openPlugin("graphiceq");
        plugin->setSampleRate(rate);
        // All bands cut by 15 dB, so the limit below can be as tight as 1; boosts would need a
        // looser one that hides a slow build-up.
        for (int band = 0; band < 7; ++band) plugin->setParameter(band, 0.0f);
        EXPECT_TRUE(finiteAndBounded(processed(*plugin, noiseSignal(20000)), 1.0f));
    }
}

TEST(GraphicEqPrograms, SampleRateChangeSelectsProgramZero) {
    auto plugin = openPlugin("graphiceq");
    // Programs 0 and 9 get opposite values for the same band, so the checks below can tell which
    // program's values are in force.
    plugin->setParameter(4, 1.0f);
    plugin->setProgram(9);
    plugin->setParameter(4, 0.0f);
    plugin->setProgramName("Nine");
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->parameter(4), 1.0f);
    EXPECT_EQ(plugin->programName(), "Graphic EQ Program");
    // Shows that the stored gain reached the filter and that the filter was redesigned.
    // Coefficients left from 44100 Hz would put the peak near 1393 Hz.
    EXPECT_NEAR(measuredGainDb(*plugin, 1280.0, 48000.0), 15.0, 0.001);
    // Going back to 9 shows that the rate change only switched programs and did not overwrite the
    // edited one.
    plugin->setProgram(9);
    EXPECT_EQ(plugin->parameterDisplay(4), "  -15.00");
    EXPECT_EQ(plugin->programName(), "Nine");
}

TEST(GraphicEqState, SuspendClearsEveryBand) {
    auto plugin = openPlugin("graphiceq");
    for (int band = 0; band < 7; ++band) plugin->setParameter(band, 1.0f);
    // The noise fills the filters of seven boosted bands, so that there is something to clear; any
    // remainder would ring on into the zeros fed in after resume.
    processed(*plugin, noiseSignal(1000));
    plugin->suspend();
    plugin->resume();
    EXPECT_EQ(processed(*plugin, std::vector<float>(1000, 0.0f)), std::vector<float>(1000, 0.0f));
}

TEST(GraphicEqContract, DefaultAndAllBandsActive) {
    const host::AudioBuffers input = testing_support::noise(1, 6000, 13);
    testing_support::expectProcessingContract("graphiceq", input);
    // The helper takes a plug-in name, so settings go in through the callback. Odd bands cut by 12
    // dB, even bands boost by 10.5 dB, and the master scales by 0.8.
    testing_support::expectProcessingContract("graphiceq", input, [](host::Plugin& plugin) {
        for (int band = 0; band < 7; ++band) plugin.setParameter(band, band % 2 ? 0.1f : 0.85f);
        plugin.setParameter(kMaster, 0.4f);
    });
}

}  // namespace
