// What the three dynamics plug-ins share, driven through each built library:
// identity, parameter texts, default displays at two rates, program handling,
// the sample-rate re-selection of program 0, out-of-range requests, texts under
// a comma locale and the processing contract.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "framework/display.h"
#include "tests/dynamics/dynamics_support.h"
#include "tests/support/locale_guard.h"
#include "tests/support/plugin_fixture.h"

namespace {

using dynamics_test::processed;
using testing_support::openPlugin;
using Texts = std::array<const char*, 5>;

// What one plug-in is expected to report. Arrays follow the plug-in's own parameter order, which
// differs: the gate starts with Threshold, the other two with Attack. The texts are compared
// whole, so their padding spaces count.
struct DynamicsPlugin {
    // Opens the library and also ends the test name.
    const char* name;
    const char* uniqueId;
    const char* programName;
    Texts parameterNames;
    Texts labels;
    std::array<float, 5> defaults;  // by parameter index
    Texts displays44100;
    Texts displays48000;
    // Tests that edit Threshold or Master go through these two indices, so they work with either
    // parameter order.
    std::int32_t thresholdIndex;
    std::int32_t masterIndex;
    std::array<float, 5> contractSettings;  // levels and times that make every branch run
    const char* thresholdAtMinusOne;         // the display of an out-of-range Threshold of −1.0
};

const DynamicsPlugin kPlugins[] = {
    {"noisegate", "Kq0m", "Gate",
     {" Threshold ", " Ratio ", " Attack ", " Release ", " Master "},
     {"    dB ", "     :1 ", "   mSec ", "   mSec ", "    dB "},
     {0.3f, 0.0f, 0.5f, 0.5f, 0.0f},
     {"  -37.33", "  0.01", "  6.89", "  6.89", "  0.00"},
     {"  -37.33", "  0.01", "  6.33", "  6.33", "  0.00"},
     0, 4,
     {0.4f, 0.5f, 0.2f, 0.35f, 0.1f},
     kMinusInfinityText},
    {"leveler", "Kq0i", "Compressor/Limiter",
     {" Attack ", " Release ", " Threshold ", " Ratio ", " Master "},
     {"   mSec ", "   mSec ", "    dB ", "     :1 ", "    dB "},
     {0.4f, 0.9f, 0.3f, 0.4f, 0.0f},
     {"  1.69", "  549.50", "  -31.34", "  3.92", "  0.00"},
     {"  1.55", "  504.85", "  -31.34", "  3.92", "  0.00"},
     2, 4,
     {0.2f, 0.0f, 0.5f, 0.7f, 0.1f},
     kMinusInfinityText},
    {"peaklimiter", "Kq0m", "Peak Stop Limiter",
     {" Attack ", " Release ", " Threshold ", " Ratio ", " Master "},
     {"   mSec ", "   mSec ", "    dB ", "     :1 ", "    dB "},
     {0.0f, 0.0f, 0.999f, 1.0f, 0.0f},
     {"  0.00", "  0.00", "  -0.02", "  20.00", "  0.00"},
     {"  0.00", "  0.00", "  -0.02", "  20.00", "  0.00"},
     2, 4,
     {0.2f, 0.35f, 0.5f, 0.9f, 0.1f},
     "  0.00"},  // the square law cannot reach zero
};

// GoogleTest finds this by argument type and prints the name when a test fails, instead of the
// bytes of the struct.
void PrintTo(const DynamicsPlugin& plugin, std::ostream* out) { *out << plugin.name; }

// GoogleTest accepts only letters, digits and underscores here and needs each name to be unique,
// which limits what the name field may hold.
std::string printName(const ::testing::TestParamInfo<DynamicsPlugin>& info) { return info.param.name; }

// Opens a new plug-in for each test, so edits made in one test do not reach the next. After each
// test it also checks that no text the plug-in wrote overran its buffer.
class Dynamics : public ::testing::TestWithParam<DynamicsPlugin> {
protected:
    void SetUp() override { plugin = openPlugin(GetParam().name); }
    void TearDown() override {
        // A plug-in that failed to open must not be dereferenced on the next line.
        ASSERT_TRUE(plugin);
        EXPECT_EQ(plugin->textOverruns(), 0);
    }
    // Meaningful only while the parameters hold their defaults, because it reads the displays of
    // the current values.
    void expectDefaultDisplays(const Texts& expected) {
        for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(plugin->parameterDisplay(i), expected[i]) << "parameter " << i;
    }
    // Compares with equality: the plug-in has to hand back the very float it was given.
    void expectValues(const std::array<float, 5>& expected) {
        for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(plugin->parameter(i), expected[i]) << "parameter " << i;
    }

    std::unique_ptr<host::Plugin> plugin;
};

TEST_P(Dynamics, Identity) {
    const AEffect& record = *plugin->record();
    EXPECT_EQ(record.magic, kEffectMagic);
    EXPECT_EQ(plugin->uniqueIdText(), GetParam().uniqueId);
    EXPECT_EQ(plugin->numInputs(), 2);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 5);
    EXPECT_EQ(plugin->numPrograms(), 32);
    // The whole flag word is compared, so an additional flag fails as well as a missing one.
    EXPECT_EQ(plugin->flags(), effFlagsCanMono | effFlagsCanReplacing);
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.ioRatio, 1.0f);
    EXPECT_EQ(record.initialDelay, 0);
}

TEST_P(Dynamics, ParameterTextsAndDefaults) {
    for (std::int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(plugin->parameterName(i), GetParam().parameterNames[i]);
        EXPECT_EQ(plugin->parameterLabel(i), GetParam().labels[i]);
    }
    expectValues(GetParam().defaults);
    // No rate has been set by the test, so a newly opened plug-in has to show the times for 44100
    // Hz.
    expectDefaultDisplays(GetParam().displays44100);
}

// Only the times move, in proportion to the sample period: the leveler's release of 549.50 ms
// becomes 549.50 * 44100 / 48000 = 504.85 ms. Going back to 44100 has to restore the first texts.
TEST_P(Dynamics, DefaultDisplaysFollowTheSampleRate) {
    plugin->setSampleRate(48000.0f);
    expectDefaultDisplays(GetParam().displays48000);
    plugin->setSampleRate(44100.0f);
    expectDefaultDisplays(GetParam().displays44100);
}

TEST_P(Dynamics, DisplaysIgnoreTheLocale) {
    // Set after SetUp has opened the plug-in, so the texts must be free of the locale at the
    // moment they are written, not just when the library loads.
    testing_support::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    expectDefaultDisplays(GetParam().displays44100);
    plugin->setSampleRate(48000.0f);
    expectDefaultDisplays(GetParam().displays48000);
}

TEST_P(Dynamics, EveryProgramStartsFromTheDefaults) {
    for (std::int32_t p = 0; p < 32; ++p) {
        plugin->setProgram(p);
        EXPECT_EQ(plugin->program(), p);
        EXPECT_EQ(plugin->programName(), GetParam().programName) << "program " << p;
        expectValues(GetParam().defaults);
    }
}

// There is no separate save step: edits belong to the current program at once and have to survive
// a switch away and back, without showing in program 4.
TEST_P(Dynamics, ProgramsKeepTheirOwnValuesAndNames) {
    plugin->setProgram(3);
    plugin->setProgramName("Kick drum");
    plugin->setParameter(GetParam().thresholdIndex, 0.75f);
    plugin->setProgram(4);
    EXPECT_EQ(plugin->programName(), GetParam().programName);
    EXPECT_EQ(plugin->parameter(GetParam().thresholdIndex), GetParam().defaults[GetParam().thresholdIndex]);
    plugin->setProgram(3);
    EXPECT_EQ(plugin->programName(), "Kick drum");
    EXPECT_EQ(plugin->parameter(GetParam().thresholdIndex), 0.75f);
}

TEST_P(Dynamics, ProgramNamesAreCutTo31Characters) {
    const std::string longName = "A program name far longer than thirty-one characters";
    plugin->setProgramName(longName);
    EXPECT_EQ(plugin->programName(), longName.substr(0, 31));
    // Exactly 31 characters must pass uncut, and an empty name is kept rather than replaced by the
    // default one.
    plugin->setProgramName(longName.substr(0, 31));
    EXPECT_EQ(plugin->programName(), longName.substr(0, 31));
    plugin->setProgramName("");
    EXPECT_EQ(plugin->programName(), "");
}

TEST_P(Dynamics, OutOfRangeProgramsAreIgnored) {
    // Starting from 7 makes a fallback to program 0 or to the last program visible; 32 is the
    // first number past the end.
    plugin->setProgram(7);
    for (std::int32_t bad : {32, -1, 1000}) plugin->setProgram(bad);
    EXPECT_EQ(plugin->program(), 7);
}

// The edit of Master shows that program 0 comes back with its stored values, not with the
// defaults. Anyone who changes the rate in a test has to select the wanted program again
// afterwards.
TEST_P(Dynamics, SampleRateChangeSelectsProgramZeroAgain) {
    plugin->setParameter(GetParam().masterIndex, 0.25f);  // an edit of program 0
    plugin->setProgram(5);
    plugin->setParameter(GetParam().thresholdIndex, 0.8f);
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 0);
    std::array<float, 5> programZero = GetParam().defaults;
    programZero[GetParam().masterIndex] = 0.25f;
    expectValues(programZero);
    plugin->setProgram(5);
    EXPECT_EQ(plugin->parameter(GetParam().thresholdIndex), 0.8f) << "program 5 keeps its edit";
}

// 5 is the first index past the end. Reads give 0 and empty texts, and writes must not spill into
// a valid parameter, which the two checks after the loop confirm.
TEST_P(Dynamics, OutOfRangeParameterIndicesChangeNothing) {
    for (std::int32_t bad : {5, -1, 1 << 20}) {
        plugin->setParameter(bad, 0.9f);
        EXPECT_EQ(plugin->parameter(bad), 0.0f);
        EXPECT_EQ(plugin->parameterName(bad), "");
        EXPECT_EQ(plugin->parameterLabel(bad), "");
        EXPECT_EQ(plugin->parameterDisplay(bad), "");
    }
    expectValues(GetParam().defaults);
    expectDefaultDisplays(GetParam().displays44100);
}

// The -1 is not clipped to 0 on the way in. A level of zero or below has no logarithm and shows as
// minus infinity, while squaring turns -1 into 1, which is 0 dB.
TEST_P(Dynamics, LevelsDrivenToZeroOrBelowShowMinusInfinity) {
    plugin->setParameter(GetParam().masterIndex, -1.0f);
    EXPECT_EQ(plugin->parameterDisplay(GetParam().masterIndex), kMinusInfinityText);
    plugin->setParameter(GetParam().thresholdIndex, -1.0f);
    EXPECT_EQ(plugin->parameterDisplay(GetParam().thresholdIndex), GetParam().thresholdAtMinusOne);
}

TEST_P(Dynamics, EmptyBlocksChangeNothing) {
    const host::AudioBuffers first = testing_support::noise(2, 300, 3, 0.3f);
    const host::AudioBuffers second = testing_support::noise(2, 300, 4, 0.02f);
    // The reference gets the same two blocks without the empty calls between them. Equal second
    // blocks then show that the empty calls left the state carried over from the first block
    // alone.
    auto reference = openPlugin(GetParam().name);
    processed(*reference, first);
    const host::AudioBuffers expected = processed(*reference, second);

    processed(*plugin, first);
    float sample = 0.5f;
    // Both channels, input and output alike, point to one sample, so a write by either call would
    // show in it.
    float* channels[2] = {&sample, &sample};
    plugin->processReplacing(channels, channels, 0);
    plugin->process(channels, channels, 0);
    EXPECT_EQ(sample, 0.5f);
    EXPECT_TRUE(processed(*plugin, second) == expected);
}

TEST_P(Dynamics, ProcessingContract) {
    // Loud, quiet and silent stretches.
    const host::AudioBuffers input = dynamics_test::joined(
        {testing_support::noise(2, 1500, 5, 0.9f), testing_support::noise(2, 1500, 6, 0.01f),
         host::AudioBuffers(2, 700), testing_support::sine(2, 1800, 220.0, 44100.0, 0.6f)});
    const std::array<float, 5> settings = GetParam().contractSettings;
    // The helper gets the plug-in's name and a function that applies the settings, not the
    // fixture's instance. The array is captured by value, so the function does not depend on the
    // local variable.
    testing_support::expectProcessingContract(GetParam().name, input, [settings](host::Plugin& p) {
        for (std::int32_t i = 0; i < 5; ++i) p.setParameter(i, settings[i]);
    });
}

// Runs each TEST_P above once per row of kPlugins, so a new row is enough to put another plug-in
// through all of them.
INSTANTIATE_TEST_SUITE_P(Plugins, Dynamics, ::testing::ValuesIn(kPlugins), printName);

}  // namespace
