// The tape echo, driven through its loaded library as a host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/support/plugin_fixture.h"

namespace {

using testing_support::openPlugin;

enum : std::int32_t {
    kDelay, kFeedBack, kFlutter, kRate, kLfo, kHiCut, kLoCut, kDryWet, kPanA, kPanB, kOutA, kOutB, kMaster
};

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

Stereo render(host::Plugin& plugin, const std::vector<float>& input, int block = 512) {
    const auto frames = static_cast<std::int32_t>(input.size());
    host::AudioBuffers in(1, frames);
    in.channel(0) = input;
    host::AudioBuffers out(2, frames);
    plugin.runBlocks(host::ProcessCall::replacing, in, out, block);
    return {out.channel(0), out.channel(1)};
}

std::vector<float> unitImpulse(int frames) {
    std::vector<float> signal(static_cast<std::size_t>(frames), 0.0f);
    signal[0] = 1.0f;
    return signal;
}

std::vector<float> silence(int frames) { return std::vector<float>(static_cast<std::size_t>(frames), 0.0f); }

std::map<int, float> nonzeroSamples(const std::vector<float>& signal) {
    std::map<int, float> found;
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (signal[i] != 0.0f) found[static_cast<int>(i)] = signal[i];
    return found;
}

// A Delay value whose time lies a quarter millisecond above n ms: at 1000 Hz the delay
// is then n whole samples.
float delayForMs(int n) { return static_cast<float>(std::sqrt((n + 0.25) / 1000.0)); }

// Fully wet, long tap hard left and short tap hard right at unity level (the factory
// mix), with no feedback, no flutter and both filters off: each tap is a plain delay.
std::unique_ptr<host::Plugin> plainTaps(float sampleRate, float delay) {
    auto plugin = openPlugin("flutterecho");
    plugin->setSampleRate(sampleRate);
    plugin->setParameter(kFeedBack, 0.0f);
    plugin->setParameter(kFlutter, 0.0f);
    plugin->setParameter(kHiCut, 1.0f);
    plugin->setParameter(kDelay, delay);
    return plugin;
}

TEST(TapeEchoIdentity, RecordAndPrograms) {
    auto plugin = openPlugin("flutterecho");
    EXPECT_EQ(plugin->uniqueIdText(), "Kq5f");
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 13);
    EXPECT_EQ(plugin->numPrograms(), 99);
    EXPECT_EQ(plugin->flags(), testing_support::announcedFlags(0));
    for (std::int32_t program : {0, 1, 50, 98}) {
        plugin->setProgram(program);
        EXPECT_EQ(plugin->programName(), "Flutter Echo 1.2") << program;
    }
    const float factory[] = {0.6f, 0.25f, 0.5f, 0.4f, 0.0f, 0.6f, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f};
    for (std::int32_t i = 0; i < 13; ++i) EXPECT_EQ(plugin->parameter(i), factory[i]) << i;
    EXPECT_EQ(plugin->parameter(13), 0.0f);
    EXPECT_EQ(plugin->parameter(-1), 0.0f);
}

TEST(TapeEchoTexts, NamesLabelsAndFactoryDisplays) {
    const struct {
        const char* name;
        const char* label;
        const char* display;
    } rows[] = {
        {"  Delay  ", "   mSec ", "  360.00"},    {"FeedBack", "     % ", "   25%"},
        {"  Flutter", "     % ", "0.6250 %"},     {"  Rate ", "    Hz ", "  0.45"},
        {"  LFO", "  Type", "  SINE "},           {" Hi Cut", "    Hz ", "   3920"},
        {" Lo Cut", "    Hz", "    Off  "},       {" Dry:Wet ", "   Ratio", "   0:100 "},
        {" Pan A", "   Pan ", "  <100"},          {" Pan B", "   Pan ", "  100>"},
        {" Out A", "     % ", "   100%"},         {" Out B", "     % ", "   100%"},
        {"  Master ", "     % ", "   100%"},
    };
    auto plugin = openPlugin("flutterecho");
    plugin->setSampleRate(44100.0f);
    for (std::int32_t i = 0; i < 13; ++i) {
        EXPECT_EQ(plugin->parameterName(i), rows[i].name) << i;
        EXPECT_EQ(plugin->parameterLabel(i), rows[i].label) << i;
        EXPECT_EQ(plugin->parameterDisplay(i), rows[i].display) << i;
    }
    EXPECT_EQ(plugin->parameterName(13), "");
    EXPECT_EQ(plugin->parameterDisplay(13), "");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(TapeEchoTexts, DisplaysFollowTheLaws) {
    const struct {
        std::int32_t index;
        float value;
        const char* display;
    } cases[] = {
        {kDelay, 1.0f, "  1000.00"},  {kDelay, 0.0f, "  0.00"},       {kFeedBack, 0.29f, "   28%"},
        {kFlutter, 1.0f, "10.0000 %"}, {kFlutter, 0.0f, "0.0000 %"},  {kRate, 1.0f, "  7.00"},
        {kLfo, 0.25f, "   TRI "},     {kLfo, 0.33f, "   TRI "},      {kLfo, 0.5f, "  EXP1 "},
        {kLfo, 0.75f, "  EXP2 "},     {kLfo, 1.0f, "  EXP2 "},       {kHiCut, 1.0f, "    Off  "},
        {kHiCut, 0.0f, "    500"},    {kHiCut, 0.5f, "   2874"},     // 2875 Hz exactly: odd, shown one less
        {kLoCut, 0.02f, "    Off  "}, {kLoCut, 0.03f, "     60"},     // 0.03 gives exactly 60 Hz, which filters
        {kLoCut, 0.031f, "     62"},  {kLoCut, 0.5f, "   1000"},     {kDryWet, 0.25f, "   75:25 "},
        {kPanA, 0.25f, "  <50"},      {kPanB, 0.5f, "  <C>  "},      {kOutA, 1.0f, "   200%"},
        {kOutB, 0.29f, "   57%"},     {kMaster, 0.0f, "   0%"},
    };
    auto plugin = openPlugin("flutterecho");
    for (const auto& c : cases) {
        plugin->setParameter(c.index, c.value);
        EXPECT_EQ(plugin->parameterDisplay(c.index), c.display) << c.index << " at " << c.value;
        EXPECT_EQ(plugin->parameter(c.index), c.value);
    }
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(TapeEchoPrograms, EditsAndNamesStayWithTheirProgram) {
    auto plugin = openPlugin("flutterecho");
    plugin->setProgram(4);
    plugin->setParameter(kDelay, 0.3f);
    plugin->setProgramName("Slapback");
    plugin->setProgram(0);
    EXPECT_EQ(plugin->parameter(kDelay), 0.6f);
    EXPECT_EQ(plugin->programName(), "Flutter Echo 1.2");
    plugin->setProgram(4);
    EXPECT_EQ(plugin->parameter(kDelay), 0.3f);
    EXPECT_EQ(plugin->parameterDisplay(kDelay), "  90.00");
    EXPECT_EQ(plugin->programName(), "Slapback");

    const std::string longName(60, 'n');
    plugin->setProgramName(longName);
    EXPECT_EQ(plugin->programName(), longName.substr(0, 47));
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(TapeEchoPrograms, SampleRateChangeReappliesTheCurrentProgram) {
    auto plugin = openPlugin("flutterecho");
    plugin->setProgram(7);
    plugin->setParameter(kDelay, 0.3f);
    plugin->setParameter(kFeedBack, 0.0f);
    plugin->setParameter(kFlutter, 0.0f);
    plugin->setParameter(kHiCut, 1.0f);
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 7);
    EXPECT_EQ(plugin->parameter(kDelay), 0.3f);
    // 90 ms at 48 kHz is 4320 samples; the short tap is half of it.
    const Stereo out = render(*plugin, unitImpulse(5000));
    EXPECT_EQ(nonzeroSamples(out.left), (std::map<int, float>{{4320, 1.0f}}));
    EXPECT_EQ(nonzeroSamples(out.right), (std::map<int, float>{{2160, 1.0f}}));
}

// The long tap reads k = (d − 0.5) and the short tap j = (d/2 − 0.5) samples back, each
// rounded to the nearest whole sample with halves to even.
TEST(TapeEchoTaps, ImpulseArrivesAfterTheRoundedTapLengths) {
    const struct {
        float sampleRate;
        float delay;
        int k;
        int j;
    } cases[] = {
        {44100.0f, 0.6f, 15876, 7938},        // the factory delay: 15876 samples
        {1000.0f, delayForMs(100), 100, 50},  // 99.5 → 100, 49.5 → 50
        {1000.0f, delayForMs(101), 100, 50},  // 100.5 → 100, 50.0
        {1000.0f, delayForMs(102), 102, 50},  // 101.5 → 102, 50.5 → 50
        {1000.0f, delayForMs(103), 102, 51},  // 102.5 → 102, 51.0
        {1000.0f, 0.0f, 0, 0},                // the shortest delay, one sample: both taps read 0 back
        {96000.0f, 1.0f, 96000, 48000},       // longer than the lines' first 65536 and 32768 samples
    };
    for (const auto& c : cases) {
        auto plugin = plainTaps(c.sampleRate, c.delay);
        const Stereo out = render(*plugin, unitImpulse(c.k + 64));
        EXPECT_EQ(nonzeroSamples(out.left), (std::map<int, float>{{c.k, 1.0f}})) << c.sampleRate << " " << c.delay;
        EXPECT_EQ(nonzeroSamples(out.right), (std::map<int, float>{{c.j, 1.0f}})) << c.sampleRate << " " << c.delay;
    }
}

TEST(TapeEchoTaps, FeedbackCrossesFromEachTapIntoTheOther) {
    // k = 100, j = 50: each tap's output enters the other line one sample after it left,
    // so the second echo arrives on both sides at j + k + 1 and the pattern alternates.
    auto plugin = plainTaps(1000.0f, delayForMs(100));
    plugin->setParameter(kFeedBack, 0.5f);
    const Stereo out = render(*plugin, unitImpulse(350));
    EXPECT_EQ(nonzeroSamples(out.left), (std::map<int, float>{{100, 1.0f}, {151, 0.5f}, {252, 0.25f}, {303, 0.125f}}));
    EXPECT_EQ(nonzeroSamples(out.right), (std::map<int, float>{{50, 1.0f}, {151, 0.5f}, {202, 0.25f}, {303, 0.125f}}));
}

TEST(TapeEchoTaps, PansAndLevelsSplitEachTap) {
    const struct {
        float panA, outA, panB, outB, master, mix;
        float dry, longLeft, longRight, shortLeft, shortRight;
    } cases[] = {
        {0.25f, 0.25f, 0.5f, 1.0f, 1.0f, 0.5f, 0.5f, 0.375f, 0.125f, 1.0f, 1.0f},
        {1.0f, 0.5f, 0.0f, 0.5f, 0.25f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f},
        {0.5f, 1.0f, 0.75f, 0.0f, 0.5f, 0.75f, 0.25f, 0.75f, 0.75f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        auto plugin = plainTaps(1000.0f, delayForMs(100));
        plugin->setParameter(kPanA, c.panA);
        plugin->setParameter(kOutA, c.outA);
        plugin->setParameter(kPanB, c.panB);
        plugin->setParameter(kOutB, c.outB);
        plugin->setParameter(kMaster, c.master);
        plugin->setParameter(kDryWet, c.mix);
        const Stereo out = render(*plugin, unitImpulse(128));
        EXPECT_FLOAT_EQ(out.left[0], c.dry);
        EXPECT_FLOAT_EQ(out.right[0], c.dry);
        EXPECT_FLOAT_EQ(out.left[100], c.longLeft);
        EXPECT_FLOAT_EQ(out.right[100], c.longRight);
        EXPECT_FLOAT_EQ(out.left[50], c.shortLeft);
        EXPECT_FLOAT_EQ(out.right[50], c.shortRight);
    }
}

TEST(TapeEchoTaps, DryOnlyPassesTheInputOnceToEachSide) {
    auto plugin = openPlugin("flutterecho");
    plugin->setParameter(kDelay, 0.05f);
    plugin->setParameter(kDryWet, 0.0f);
    const host::AudioBuffers signal = testing_support::noise(1, 8000);
    const Stereo out = render(*plugin, signal.channel(0));
    EXPECT_EQ(out.left, signal.channel(0));
    EXPECT_EQ(out.right, signal.channel(0));
}

TEST(TapeEchoTaps, DelayChangeMovesTheTapsWithinThePresentContents) {
    // The lines keep what they hold: an impulse 60 samples old is heard as soon as the
    // long tap is moved to 60 samples, although it was written for a tap of 100.
    auto plugin = plainTaps(1000.0f, delayForMs(100));
    const Stereo before = render(*plugin, unitImpulse(50));
    plugin->setParameter(kDelay, delayForMs(60));
    const Stereo after = render(*plugin, silence(200));
    EXPECT_TRUE(nonzeroSamples(before.left).empty());
    EXPECT_EQ(nonzeroSamples(after.left), (std::map<int, float>{{10, 1.0f}}));
    EXPECT_TRUE(nonzeroSamples(after.right).empty());  // the short tap passed the impulse by
}

TEST(TapeEchoFlutter, TapsMoveInWholeSampleSteps) {
    // Full flutter on a 200-sample delay swings the taps by up to 20 samples. Every output
    // sample is then an exact copy of one input sample (no interpolation between two), and
    // the tap length changes by at most one sample at a time.
    auto plugin = plainTaps(1000.0f, delayForMs(200));
    plugin->setParameter(kFlutter, 1.0f);
    plugin->setParameter(kRate, 0.5f);  // 0.875 Hz
    const host::AudioBuffers signal = testing_support::noise(1, 4000, 7);
    const std::vector<float>& in = signal.channel(0);
    const Stereo out = render(*plugin, in);

    const auto lagsOf = [&](const std::vector<float>& tap, int shortest, int longest) {
        std::vector<int> lags;
        for (int i = longest; i < static_cast<int>(in.size()); ++i) {
            int lag = -1;
            for (int l = shortest; l <= longest && lag < 0; ++l)
                if (in[static_cast<std::size_t>(i - l)] == tap[static_cast<std::size_t>(i)]) lag = l;
            EXPECT_GE(lag, 0) << "sample " << i << " copies no input sample";
            lags.push_back(lag);
        }
        return lags;
    };
    const std::vector<int> longLags = lagsOf(out.left, 170, 230);
    const std::vector<int> shortLags = lagsOf(out.right, 80, 120);
    for (std::size_t i = 1; i < longLags.size(); ++i) EXPECT_LE(std::abs(longLags[i] - longLags[i - 1]), 1);
    EXPECT_LE(*std::min_element(longLags.begin(), longLags.end()), 181);
    EXPECT_GE(*std::max_element(longLags.begin(), longLags.end()), 219);
    EXPECT_LE(*std::min_element(shortLags.begin(), shortLags.end()), 91);
    EXPECT_GE(*std::max_element(shortLags.begin(), shortLags.end()), 109);
}

TEST(TapeEchoFilters, HighCutIsTwoOnePoleSectionsInSeries) {
    auto plugin = plainTaps(44100.0f, 0.6f);
    plugin->setParameter(kHiCut, 0.6f);
    const Stereo out = render(*plugin, unitImpulse(15876 + 300));
    const double hz = static_cast<float>(500.0 + 9500.0 * 0.6f * 0.6f);
    const double a = static_cast<float>(1.0 - std::exp(-2.0 * 3.14159265359 * hz / 44100.0));
    const double b = static_cast<float>(1.0 - a);
    for (int i = 0; i < 15876; ++i) ASSERT_EQ(out.left[static_cast<std::size_t>(i)], 0.0f) << i;
    // Impulse response of two identical sections: a²·(n + 1)·bⁿ.
    for (int n = 0; n < 40; ++n)
        EXPECT_NEAR(out.left[static_cast<std::size_t>(15876 + n)], a * a * (n + 1) * std::pow(b, n), 1e-7) << n;
}

TEST(TapeEchoFilters, LowCutKeepsSteadyInputOutOfTheEchoes) {
    for (const auto& [loCut, echoOfSteadyInput] : {std::pair{0.0f, 1.0}, std::pair{0.5f, 0.0}}) {
        auto plugin = plainTaps(44100.0f, 0.1f);  // 10 ms: 441 samples
        plugin->setParameter(kLoCut, loCut);
        const Stereo out = render(*plugin, std::vector<float>(4000, 1.0f));
        EXPECT_NEAR(out.left.back(), echoOfSteadyInput, 1e-4) << loCut;
        EXPECT_NEAR(out.right.back(), echoOfSteadyInput, 1e-4) << loCut;
    }
}

TEST(TapeEchoSilence, DecayingEchoesEndInExactZeros) {
    // The factory program: 25 % crossed feedback through the high cut. Whatever leaves a
    // line is either exact zero or at least 1e-8, and the echoes end in exact zeros.
    auto plugin = openPlugin("flutterecho");
    plugin->setSampleRate(44100.0f);
    std::vector<float> input = silence(10 * 44100);
    const host::AudioBuffers burst = testing_support::noise(1, 2000, 3);
    std::copy(burst.channel(0).begin(), burst.channel(0).end(), input.begin());
    const Stereo out = render(*plugin, input, 4096);
    for (const std::vector<float>* side : {&out.left, &out.right}) {
        const bool noTinyValues =
            std::all_of(side->begin(), side->end(), [](float v) { return v == 0.0f || std::fabs(v) >= 1e-8f; });
        EXPECT_TRUE(noTinyValues);
        const auto lastSound = std::find_if(side->rbegin(), side->rend(), [](float v) { return v != 0.0f; });
        EXPECT_LT(side->rend() - lastSound, 8 * 44100) << "the echoes still sound after 8 s";
    }
}

TEST(TapeEchoState, SuspendAndRateChangesEmptyTheEchoes) {
    // Stopped right after the long tap gave its echo: the lines hold the short tap's echo on
    // its way round, and the long tap's output waits to enter the short line. Switching the
    // effect off and on, or setting a sample rate (the same one here), empties all of it.
    const struct {
        const char* action;
        void (*apply)(host::Plugin&);
    } actions[] = {
        {"suspend", [](host::Plugin& p) { p.suspend(); p.resume(); }},
        {"rate change", [](host::Plugin& p) { p.setSampleRate(1000.0f); }},
    };
    for (const auto& action : actions) {
        auto plugin = plainTaps(1000.0f, delayForMs(100));
        plugin->setParameter(kFeedBack, 0.9f);
        render(*plugin, unitImpulse(101));
        action.apply(*plugin);
        const Stereo out = render(*plugin, silence(1000));
        EXPECT_TRUE(nonzeroSamples(out.left).empty()) << action.action;
        EXPECT_TRUE(nonzeroSamples(out.right).empty()) << action.action;
    }
}

TEST(TapeEchoContract, ProcessingContract) {
    const host::AudioBuffers input = testing_support::noise(1, 20000, 11);
    testing_support::expectProcessingContract("flutterecho", input, [](host::Plugin& p) {
        p.setSampleRate(44100.0f);
        p.setParameter(kDelay, 0.1f);
        p.setParameter(kFeedBack, 0.7f);
        p.setParameter(kFlutter, 1.0f);
        p.setParameter(kRate, 0.6f);
        p.setParameter(kLfo, 0.4f);
        p.setParameter(kLoCut, 0.2f);
        p.setParameter(kDryWet, 0.6f);
        p.setParameter(kPanA, 0.3f);
    });
    testing_support::expectProcessingContract("flutterecho", input, [](host::Plugin& p) {
        p.setParameter(kDelay, 0.05f);
    });
}

TEST(TapeEchoRobustness, WildValuesAndRatesStaySafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const host::AudioBuffers signal = testing_support::noise(1, 3000, 5);
    for (float rate : {44100.0f, 1e9f}) {
        for (float wild : {nan, inf, -inf, 1e30f, -1e30f, 2.0f, -1.0f}) {
            auto plugin = openPlugin("flutterecho");
            plugin->setSampleRate(rate);
            for (std::int32_t i = 0; i < 13; ++i) plugin->setParameter(i, wild);
            for (std::int32_t i = 0; i < 13; ++i) EXPECT_LE(plugin->parameterDisplay(i).size(), 23u) << i;
            render(*plugin, signal.channel(0));
            EXPECT_EQ(plugin->textOverruns(), 0);
        }
    }
}

}  // namespace
