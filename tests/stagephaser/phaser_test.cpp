// The phaser driven through its loaded library, as a host drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/plugin_fixture.h"
#include "tests/support/signal_checks.h"

namespace {

using testing_support::openPlugin;

// The order is the plug-in's own parameter numbering, the same as the rows in
// NamesLabelsAndDefaultDisplays; the values go straight to setParameter.
enum : int { kDry, kWet, kCenter, kFeedback, kDepth, kRate, kMode, kStages };

// The three modes share 0..1 in thirds, so 0 is IN, 1 is Bi-Phase and the default 0.5 is OUT.
constexpr float kModeIn = 0.0f;
constexpr float kModeBiPhase = 1.0f;

// Runs a mono signal through the instance with the accumulating call into
// outputs that start at the given value.
host::AudioBuffers runThrough(host::Plugin& plugin, const std::vector<float>& signal, float outputStart = 0.0f) {
    // The instance is not reset here, so a second call carries on with the sweep position and
    // section state that the first one left. Some tests below depend on that.
    host::AudioBuffers input(1, static_cast<int>(signal.size()));
    input.channel(0) = signal;
    host::AudioBuffers output(2, input.frames());
    output.fill(outputStart);
    plugin.runBlocks(host::ProcessCall::accumulating, input, output, 256);
    return output;
}

std::vector<float> noiseSignal(int frames, unsigned seed = 7) {
    return testing_support::noise(1, frames, seed).channel(0);
}

std::vector<float> impulseSignal(int frames) { return testing_support::impulse(1, frames).channel(0); }

// The phaser written out from its laws in double precision, IN or OUT mode
// (chain A only): the exponential triangle sweep from the centre frequency,
// feedback after section 4, the tap after 2, 4, 6 or 8 sections, and the
// silence rule. The sweep position is a 32-bit float multiplied once per sample,
// as the effect holds it, so that long runs stay comparable. Answers the left
// output.
struct PhaserLaws {
    double sampleRate = 44100.0;
    // These are the default program's settings in physical units: a feedback parameter of 0.7
    // becomes a gain of about 0.4, and a rate of 0.1 becomes 0.5 Hz. A test that changes a
    // parameter on the plug-in has to change the matching field here.
    double dry = 0.0, wet = 0.6, centerHz = 100.0, feedbackGain = 2.0 * 0.7f - 1.0, octaves = 4.0, rateHz = 0.5;
    int sections = 4;

    std::vector<double> left(const std::vector<float>& input) const {
        const double pi = 3.14159265359;
        const double range = std::pow(2.0, octaves);
        const double low = centerHz * pi / sampleRate;
        const double high = centerHz * range * pi / sampleRate;
        const float low32 = static_cast<float>(low);
        const float high32 = static_cast<float>(high);
        // A rise from low to high takes sampleRate / 2 / rateHz samples. At 44100 Hz and 0.5 Hz
        // that is 44100 samples, one second up and one second down, and over them the step
        // multiplies up to the full range of 16 (four octaves).
        const float step = static_cast<float>(std::pow(range, rateHz / (sampleRate / 2.0)));
        float omega = low32;
        float direction = step;
        double previousIn[8] = {}, previousOut[8] = {};
        std::vector<double> out(input.size(), 0.0);
        for (std::size_t n = 0; n < input.size(); ++n) {
            const double x = input[n];
            // Feedback takes section 4's output from the previous sample, so the loop has a delay
            // of one sample and section 4 has to run even when the tap is after section 2.
            const double u = x + feedbackGain * previousOut[3];
            // The rule tests the input plus the feedback, not the input alone: with feedback on, a
            // silent input does not trigger it until the loop has died away below 1e-8.
            if (std::fabs(u) < 1e-8) {
                // Once the chain is cleared, further silent samples add nothing and skip the sweep
                // step at the end of the loop, which is what freezes the sweep.
                if (previousOut[7] == 0.0) continue;
                // The first silent sample gives out the last output of section 8 without any dry
                // part, then clears the chain. It does not skip the rest of the loop, so the sweep
                // still moves one step here.
                out[n] = wet * previousOut[7];
                for (int k = 0; k < 8; ++k) previousIn[k] = previousOut[k] = 0.0;
            } else {
                // The coefficient of a first-order all-pass section. It stays between -1 and 1 for
                // a positive omega; a negative omega pushes it past 1 and the section becomes
                // unstable. At 100 Hz and 44100 Hz, omega is about 0.0071 and a about 0.986.
                const double a = (1.0 - omega) / (1.0 + omega);
                double signal = u;
                const int run = sections > 4 ? 8 : 4;
                for (int k = 0; k < run; ++k) {
                    const double y = a * (signal + previousOut[k]) - previousIn[k];
                    previousIn[k] = signal;
                    previousOut[k] = signal = y;
                }
                // With only four sections running, the silence rule still reads slot 7, so it has
                // to mirror section 4. Without this copy the tail would be lost and the chain
                // would not be cleared.
                if (run == 4) previousOut[7] = previousOut[3];
                out[n] = wet * previousOut[sections - 1] + dry * x;
            }
            // The turn is decided before the multiplication, so omega may pass an end by up to one
            // step before it comes back. Clamping it to the ends instead would shift every later
            // sample of a long run.
            if (omega >= high32) direction = 1.0f / step;
            else if (omega <= low32) direction = step;
            omega *= direction;
        }
        return out;
    }
};

TEST(PhaserIdentity, RecordDescribesAMonoInStereoOutEffect) {
    auto plugin = openPlugin("stagephaser");
    EXPECT_EQ(plugin->uniqueIdText(), "KqPk");
    // runThrough lays out one input and two outputs, so the other tests here build on these
    // counts.
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 8);
    EXPECT_EQ(plugin->numPrograms(), 32);
    EXPECT_EQ(plugin->flags(), testing_support::announcedFlags(effFlagsCanMono));
    EXPECT_EQ(plugin->record()->version, 1);
}

TEST(PhaserTexts, NamesLabelsAndDefaultDisplays) {
    // The texts are compared with their padding, so the spaces are part of what is checked. The
    // feedback shows 39% because 0.7f lies just below 0.7 and the percentage is cut off, not
    // rounded.
    const struct {
        const char* name;
        const char* label;
        const char* display;
        float value;
    } rows[] = {
        {" Dry  ", "    %  ", "   0%", 0.0f},         {" Wet ", "    % ", "   60%", 0.6f},
        {" Center  ", " Adjust  ", "   10%", 0.1f},   {"FeedBack", "    %", "   39%", 0.7f},
        {" Depth ", "    % ", "   40%", 0.4f},        {" Rate", "   Hz", "  0.50", 0.1f},
        {"  Mode ", "  Mode ", "   OUT   ", 0.5f},    {"  Stages ", "  Stages ", "  4 Stage", 0.4f},
    };
    auto plugin = openPlugin("stagephaser");
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plugin->parameterName(i), rows[i].name);
        EXPECT_EQ(plugin->parameterLabel(i), rows[i].label);
        EXPECT_EQ(plugin->parameterDisplay(i), rows[i].display);
        EXPECT_EQ(plugin->parameter(i), rows[i].value);
    }
    EXPECT_EQ(plugin->programName(), "Default");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(PhaserTexts, DisplaysFollowTheLaws) {
    // The choices divide 0..1 evenly: for the four stage settings 0.5 * 4 = 2 and 0.74 * 4 = 2.96
    // both fall on the third, 6 Stage, while 1.0 * 4 = 4 is held to the last. 0.29 shows 28% by
    // the same cutting off as the default feedback.
    const struct {
        int index;
        float value;
        const char* display;
    } rows[] = {
        {kFeedback, 0.5f, "   0%"},       {kFeedback, 0.0f, "   -100%"},      {kFeedback, 1.0f, "   100%"},
        {kRate, 1.0f, "  5.00"},          {kRate, 0.0f, "  0.00"},          {kDry, 0.29f, "   28%"},
        {kMode, 0.0f, "    IN  "},        {kMode, 0.34f, "   OUT   "},      {kMode, 0.6667f, " Bi-Phase    "},
        {kMode, 1.0f, " Bi-Phase    "},   {kStages, 0.0f, "  2 Stage"},     {kStages, 0.5f, "  6 Stage"},
        {kStages, 0.74f, "  6 Stage"},    {kStages, 1.0f, "  8 Stage"},
        // A host may send values outside 0..1; a choice then lands on its nearest end.
        {kMode, 7.0f, " Bi-Phase    "},   {kMode, -3.0f, "    IN  "},       {kStages, 2.0f, "  8 Stage"},
        {kStages, std::numeric_limits<float>::quiet_NaN(), "  2 Stage"},
    };
    auto plugin = openPlugin("stagephaser");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        SCOPED_TRACE(row.value);
        plugin->setParameter(row.index, row.value);
        EXPECT_EQ(plugin->parameterDisplay(row.index), row.display);
    }
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(PhaserTexts, IndicesOutsideTheTableChangeNothing) {
    auto plugin = openPlugin("stagephaser");
    plugin->setParameter(8, 0.9f);
    plugin->setParameter(-1, 0.9f);
    EXPECT_EQ(plugin->parameter(8), 0.0f);
    EXPECT_EQ(plugin->parameter(-1), 0.0f);
    for (int opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
        char text[32];
        // The buffer is filled beforehand so that any write for the invalid index shows, even that
        // of an empty string.
        std::strcpy(text, "untouched");
        plugin->dispatch(opcode, 8, 0, text);
        EXPECT_STREQ(text, "untouched");
    }
    // Comparing with new instances shows whether the two writes outside the table reached one of
    // the eight real parameters.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(plugin->parameterDisplay(i), openPlugin("stagephaser")->parameterDisplay(i));
}

TEST(PhaserPrograms, EachProgramKeepsItsOwnValuesAndName) {
    auto plugin = openPlugin("stagephaser");
    plugin->setProgram(3);
    plugin->setParameter(kWet, 0.25f);
    plugin->setProgramName("A name far longer than the field holds");
    plugin->setProgram(4);
    // Program 4 still has the default 0.6, so the edit and the name given to program 3 were not
    // shared between programs.
    EXPECT_EQ(plugin->parameter(kWet), 0.6f);
    EXPECT_EQ(plugin->programName(), "Default");
    plugin->setProgram(3);
    EXPECT_EQ(plugin->parameter(kWet), 0.25f);
    EXPECT_EQ(plugin->parameterDisplay(kWet), "   25%");
    EXPECT_EQ(plugin->programName(), "A name far longer than ");  // 23 characters
    // The 32 programs are numbered 0 to 31; 32 is one past the end and has to leave the selection
    // alone.
    plugin->setProgram(32);
    EXPECT_EQ(plugin->program(), 3);
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(PhaserPrograms, SampleRateChangeSelectsProgramZero) {
    auto plugin = openPlugin("stagephaser");
    // 0.9 differs from both the default 0.6 and program 5's 0.1, so the last check tells a switch
    // to program 0 from a reset of its values and from a mere change of the number.
    plugin->setParameter(kWet, 0.9f);  // program 0
    plugin->setProgram(5);
    plugin->setParameter(kWet, 0.1f);
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->parameter(kWet), 0.9f);
}

struct ReferenceCase {
    const char* what;
    float sampleRate;
    float feedback;  // normalised
    // stages and sections give the same choice twice, once for the plug-in and once for
    // PhaserLaws, and have to agree: 0.0 is 2 sections, 0.4 is 4, 0.5 is 6 and 1.0 is 8.
    float stages;    // normalised
    float dry;
    int sections;
    float rate = 0.1f;     // normalised
    int frames = 6000;
    bool noiseInput = false;  // an impulse otherwise
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.what; }

class PhaserImpulseResponse : public testing::TestWithParam<ReferenceCase> {};

// The default program is OUT mode: the right output is the left one negated.
TEST_P(PhaserImpulseResponse, MatchesTheLawsInOutMode) {
    const ReferenceCase& c = GetParam();
    auto plugin = openPlugin("stagephaser");
    plugin->setSampleRate(c.sampleRate);
    plugin->setParameter(kFeedback, c.feedback);
    plugin->setParameter(kStages, c.stages);
    plugin->setParameter(kDry, c.dry);
    plugin->setParameter(kRate, c.rate);
    const std::vector<float> input = c.noiseInput ? noiseSignal(c.frames) : impulseSignal(c.frames);
    const host::AudioBuffers output = runThrough(*plugin, input);

    // Wet, centre and depth are not set on the plug-in, so the defaults of PhaserLaws stand for
    // them; everything the case sets is carried over, with the rate scaled to 0..5 Hz.
    PhaserLaws laws;
    laws.sampleRate = c.sampleRate;
    laws.feedbackGain = 2.0 * c.feedback - 1.0;
    laws.sections = c.sections;
    laws.dry = c.dry;
    laws.rateHz = 5.0 * c.rate;
    const std::vector<double> expected = laws.left(input);
    double energy = 0.0;
    for (int n = 0; n < static_cast<int>(input.size()); ++n) {
        // The tolerance covers the plug-in's float output against the double-precision laws. The
        // right channel gets none, since negating a float is exact.
        ASSERT_NEAR(output.at(0, n), expected[n], 1e-5) << "sample " << n;
        ASSERT_EQ(output.at(1, n), -output.at(0, n)) << "sample " << n;
        energy += expected[n] * expected[n];
    }
    // Guards against a match of two silent signals.
    EXPECT_GT(energy, 0.01);
}

// At a rate of 1.0, 5 Hz, one rise or fall takes 44100 / 2 / 5 = 4410 samples, so 40000 frames
// hold about nine of them.
INSTANTIATE_TEST_SUITE_P(Cases, PhaserImpulseResponse,
                         testing::Values(ReferenceCase{"default", 44100.0f, 0.7f, 0.4f, 0.0f, 4},
                                         ReferenceCase{"two sections", 44100.0f, 0.2f, 0.0f, 0.0f, 2},
                                         ReferenceCase{"six sections", 48000.0f, 0.9f, 0.5f, 0.3f, 6},
                                         ReferenceCase{"eight sections", 96000.0f, 0.7f, 1.0f, 0.0f, 8},
                                         // 5 Hz: the sweep turns at both ends many times over.
                                         ReferenceCase{"fast sweep", 44100.0f, 0.3f, 0.4f, 0.2f, 4, 1.0f, 40000,
                                                       true}),
                         [](const testing::TestParamInfo<ReferenceCase>& row) {
                             std::string name = row.param.what;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they have to be unique within the suite.
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(PhaserModes, InWithDryOnlyPassesTheInputToBothOutputs) {
    auto plugin = openPlugin("stagephaser");
    plugin->setParameter(kMode, kModeIn);
    plugin->setParameter(kDry, 1.0f);
    plugin->setParameter(kWet, 0.0f);
    const std::vector<float> input = noiseSignal(4000);
    const host::AudioBuffers output = runThrough(*plugin, input);
    // Exact equality is possible because the output starts at 0 and wet is 0, so the accumulating
    // call adds the bare input sample to nothing.
    EXPECT_EQ(output.channel(0), input);
    EXPECT_EQ(output.channel(1), input);
}

TEST(PhaserModes, BiPhaseWithoutDepthGivesEqualOutputs) {
    auto plugin = openPlugin("stagephaser");
    plugin->setParameter(kMode, kModeBiPhase);
    // No depth means a range of 2^0 = 1: the sweep has nowhere to go, so chains swept in opposite
    // directions stay at the same frequency and have to agree to the bit.
    plugin->setParameter(kDepth, 0.0f);
    const host::AudioBuffers output = runThrough(*plugin, noiseSignal(4000));
    EXPECT_EQ(output.channel(0), output.channel(1));
    // Rules out that the outputs are equal only because both are silent.
    EXPECT_NE(output.at(0, 100), 0.0f);
}

// Chain A and its feedback are the same in every mode; in Bi-Phase chain B,
// swept the other way, feeds the right output.
TEST(PhaserModes, BiPhaseLeftIsChainAAndRightIsSweptTheOtherWay) {
    const std::vector<float> input = noiseSignal(8000);
    auto out = openPlugin("stagephaser");
    auto bi = openPlugin("stagephaser");
    bi->setParameter(kMode, kModeBiPhase);
    const host::AudioBuffers outMode = runThrough(*out, input);
    const host::AudioBuffers biPhase = runThrough(*bi, input);
    // Both instances get the same input from the same starting state, so the left outputs have to
    // match exactly, not just closely.
    EXPECT_EQ(biPhase.channel(0), outMode.channel(0));
    EXPECT_NE(biPhase.channel(1), biPhase.channel(0));
}

// Without feedback a silent input makes the whole loop silent at once.
host::Plugin& withoutFeedback(host::Plugin& plugin) {
    // 0.5 maps to a gain of 2 * 0.5 - 1 = 0. The setting goes into the selected program of the
    // given instance, and the same reference comes back so that the call can be nested in
    // runThrough.
    plugin.setParameter(kFeedback, 0.5f);
    return plugin;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(PhaserSilence, FirstSilentSampleRepeatsTheTailThenNothingIsAdded) {
    auto plugin = openPlugin("stagephaser");
    const host::AudioBuffers output =
        runThrough(withoutFeedback(*plugin), joined({noiseSignal(300), std::vector<float>(700, 0.0f)}), 0.25f);
    // Dry is 0: the first silent sample adds wet × the last section-8 output,
    // which is what the last signal sample added.
    EXPECT_EQ(output.at(0, 300), output.at(0, 299));
    // The repeat holds with the default 4 stages, where the tap and the slot read by the silence
    // rule carry the same value. With 6 stages the tap would be section 6 and the tail section 8.
    EXPECT_EQ(output.at(1, 300), output.at(1, 299));
    EXPECT_NE(output.at(0, 300), 0.25f);
    // The starting value of 0.25 tells adding nothing apart from overwriting the output with zero.
    for (int n = 301; n < 1000; ++n) {
        ASSERT_EQ(output.at(0, n), 0.25f) << n;
        ASSERT_EQ(output.at(1, n), 0.25f) << n;
    }
}

TEST(PhaserSilence, SilenceClearsTheChainsAndFreezesTheSweep) {
    const std::vector<float> first = noiseSignal(500, 3);
    const std::vector<float> second = noiseSignal(500, 4);
    auto shortGap = openPlugin("stagephaser");
    auto longGap = openPlugin("stagephaser");
    const host::AudioBuffers a =
        runThrough(withoutFeedback(*shortGap), joined({first, std::vector<float>(10, 0.0f), second}));
    const host::AudioBuffers b =
        runThrough(withoutFeedback(*longGap), joined({first, std::vector<float>(20000, 0.0f), second}));
    // The second noise starts at 500 + 10 = 510 in one run and at 500 + 20000 = 20500 in the
    // other. The outputs match exactly only if the sweep did not move during the extra 19990
    // silent samples.
    for (int n = 0; n < 500; ++n) {
        ASSERT_EQ(a.at(0, 510 + n), b.at(0, 20500 + n)) << n;
        ASSERT_EQ(a.at(1, 510 + n), b.at(1, 20500 + n)) << n;
    }
}

TEST(PhaserSuspend, SweepRestartsButSectionsKeepTheirState) {
    const std::vector<float> signal = noiseSignal(2000, 5);
    auto fresh = openPlugin("stagephaser");
    const host::AudioBuffers reference = runThrough(withoutFeedback(*fresh), signal);

    // After silence has cleared the chains, a suspended instance starts over.
    auto plugin = openPlugin("stagephaser");
    // 3000 samples move the sweep well off its start, at 44100 Hz from 100 Hz to about 121 Hz, so
    // a sweep that did not restart would show. The ten zeros clear the sections.
    runThrough(withoutFeedback(*plugin), joined({noiseSignal(3000, 6), std::vector<float>(10, 0.0f)}));
    plugin->suspend();
    plugin->resume();
    EXPECT_TRUE(runThrough(*plugin, signal) == reference);

    // Without the silence the sections still ring from before.
    auto ringing = openPlugin("stagephaser");
    runThrough(withoutFeedback(*ringing), noiseSignal(3000, 6));
    ringing->suspend();
    EXPECT_FALSE(runThrough(*ringing, signal) == reference);
}

void expectFinite(const host::AudioBuffers& output) {
    for (int n = 0; n < output.frames(); ++n) {
        // A failing ASSERT leaves only this helper; the calling test goes on with its next row.
        ASSERT_TRUE(std::isfinite(output.at(0, n))) << n;
        ASSERT_TRUE(std::isfinite(output.at(1, n))) << n;
    }
}

// A NaN or an infinity from the input, or a setting that drives the chains or
// the sweep to one, is gone by the next block once the input is numbers again
// and the setting has been replaced (another program). So is a sweep that a
// negative centre left below zero, where the sections are unstable.
TEST(PhaserRobustness, RecoversFromValuesThatAreNotNumbers) {
    using testing_support::kInf;
    using testing_support::kNaN;
    // -1 is no parameter index, so it can mark the rows that spoil a sample instead of a setting.
    constexpr int kInput = -1;
    const struct {
        int index;  // kInput: the value is one input sample
        float value;
    } rows[] = {
        {kInput, kNaN},       {kInput, -kInf},     {kFeedback, -1.0f},  {kFeedback, 2.0f},
        {kFeedback, kNaN},    {kDepth, kNaN},      {kDepth, kInf},      {kDepth, 1e30f},
        {kRate, kNaN},        {kRate, kInf},       {kRate, -kInf},      {kCenter, kNaN},
        {kCenter, kInf},      {kCenter, -1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        SCOPED_TRACE(row.value);
        for (float mode : {kModeIn, kModeBiPhase}) {
            SCOPED_TRACE(mode);
            auto plugin = openPlugin("stagephaser");
            plugin->setParameter(kMode, mode);
            std::vector<float> bad = noiseSignal(20000);
            // runThrough works in blocks of 256, so sample 19990 falls into the last one, which
            // starts at 78 * 256 = 19968. The next run therefore begins with the very next block,
            // and the value has no further block in which to fade.
            if (row.index == kInput) bad[19990] = row.value;
            else plugin->setParameter(row.index, row.value);
            runThrough(*plugin, bad);
            // Parameters belong to a program, so program 1 still has its defaults and replaces the
            // bad setting. For the same reason the mode has to be set again.
            plugin->setProgram(1);
            plugin->setParameter(kMode, mode);
            expectFinite(runThrough(*plugin, noiseSignal(20000, 8)));
        }
    }
}

// At any sample rate from 1 Hz up, with every parameter at 0, at 1, or half of
// them at each end, the output stays finite.
TEST(PhaserSampleRates, LowAndHighRatesStayFinite) {
    // At low rates the sweep takes extreme steps: at 1 Hz a 5 Hz sweep has the exponent 5 / 0.5 =
    // 10 in PhaserLaws, so one step is ten times the whole range in octaves.
    for (float rate : {1.0f, 1000.0f, 6000.0f, 1.4e6f}) {
        for (unsigned pattern : {0x00u, 0xffu, 0x5au, 0xa5u}) {
            SCOPED_TRACE(rate);
            SCOPED_TRACE(pattern);
            auto plugin = openPlugin("stagephaser");
            plugin->setSampleRate(rate);
            // Bit i of the pattern sets parameter i: 0x5a puts wet, feedback, depth and mode at 1,
            // and 0xa5 the other four.
            for (int index = 0; index < 8; ++index) plugin->setParameter(index, (pattern >> index) & 1u ? 1.0f : 0.0f);
            expectFinite(runThrough(*plugin, noiseSignal(20000)));
        }
    }
}

TEST(PhaserContract, BlocksReplacingAndInPlace) {
    using testing_support::expectProcessingContract;
    const host::AudioBuffers signal = testing_support::noise(1, 6000, 11);
    host::AudioBuffers gapped = signal;
    // The 1500 zeros, run without feedback, bring the silence rule into play, so clearing the
    // chains and freezing the sweep must not depend on where a block begins or ends.
    for (int n = 2000; n < 3500; ++n) gapped.at(0, n) = 0.0f;
    expectProcessingContract("stagephaser", signal);
    expectProcessingContract("stagephaser", gapped, [](host::Plugin& p) { withoutFeedback(p); });
    expectProcessingContract("stagephaser", signal, [](host::Plugin& p) {
        p.setParameter(kMode, kModeBiPhase);
        p.setParameter(kStages, 1.0f);
        p.setParameter(kDry, 0.5f);
    });
}

}  // namespace
