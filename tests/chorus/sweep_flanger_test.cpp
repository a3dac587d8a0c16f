// The sweep flanger, driven through its loaded library as a host drives it.
#include <gtest/gtest.h>

#include "tests/chorus/two_voice_model.h"
#include "tests/support/plugin_fixture.h"

namespace {

using namespace chorus_reference;
using testing_support::openPlugin;

// Compares the flanger plugin with TwoVoiceModel on noise, and with texts and arrival positions
// worked out by hand. Settings start from kFactory or a full set of controls; apply() sends them
// to the plugin and flanger() builds the model for them. Tests that skip apply() rely on kFactory
// being equal to the plugin's program 0. The sweep rate must match as well: it is 1 Hz on a fresh
// instance and follows the rate control once the sample rate or the controls have been set.
constexpr const char* kName = "sweepflanger";
// Scale of the quadratic delay law: control 0.3 gives 20 * 0.3 * 0.3 = 1.8 ms and 1.0 gives the
// full 20 ms.
constexpr double kFullScaleMs = 20.0;
// Has to stay equal to program 0, because some tests render an instance without sending these
// values and still model it with them.
constexpr TwoVoiceControls kFactory{.delayA = 0.3f, .depthA = 0.9f, .delayB = 0.3f, .depthB = 0.9f, .rate = 0.3f,
                                    .phaseSep = 0.75f, .feedBack = 0.9f, .cutoff = 0.75f, .loCut = 0.0f,
                                    .preDelay = 0.0f, .outA = 0.5f, .panA = 0.0f, .outB = 0.5f, .panB = 1.0f,
                                    .dryWet = 1.0f, .master = 0.5f};

// Fixes the delay scale and the rule that a near-silent loop input leaves low-pass and line
// untouched. lfoHz is separate from c.rate because the fresh-instance test needs 1 Hz whatever the
// control says.
TwoVoiceModel flanger(const TwoVoiceControls& c, float lfoHz, float fs = 44100.0f) {
    return TwoVoiceModel(c, kFullScaleMs, NearSilence::skipsTheLoop, lfoHz, fs);
}

TEST(SweepFlanger, Identity) {
    auto plugin = openPlugin(kName);
    EXPECT_EQ(plugin->uniqueIdText(), "Kq4n");
    EXPECT_EQ(plugin->numInputs(), 2);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 17);
    EXPECT_EQ(plugin->numPrograms(), 99);
    EXPECT_EQ(plugin->flags(), testing_support::announcedFlags(effFlagsHasClip | effFlagsHasVu | effFlagsCanMono));
    EXPECT_EQ(plugin->dispatch(effGetVu), 0);
}

TEST(SweepFlanger, FactoryProgramTexts) {
    auto plugin = openPlugin(kName);
    // 0.9 as a float lies just below 0.9 and the texts cut instead of rounding, so depth reads 89%
    // and feedback, 2 * 0.9 - 1, reads 79%.
    expectParameterTexts(*plugin, {
                                      {kDelayA, " Delay  A", "   mSec ", "  1.80"},
                                      {kDepthA, " Depth A", " Depth ", "   89%"},
                                      {kDelayB, " Delay  B", "   mSec ", "  1.80"},
                                      {kDepthB, " Depth B", " Depth ", "   89%"},
                                      {kRate, "   Rate ", "  Rate ", "  0.90"},
                                      {kPhaseSep, " Phase Sep", "  Degrees", "     269\xB0 "},
                                      {kFeedBack, "FeedBack", "    Amt ", "   79%"},
                                      {kCutoff, " Cutoff", "    Hz ", "   5843"},
                                      {kLoCut, " Lo Cut", "    Hz ", "    Off  "},
                                      {kLfo, "  LFO", "  Type", "   TRI "},
                                      {kPreDelay, " PreDelay", "   mSec ", "  0.00"},
                                      {kOutA, " Out A", "     % ", "   100%"},
                                      {kPanA, " Pan A", "   Pan ", "  <100"},
                                      {kOutB, " Out B", "     % ", "   100%"},
                                      {kPanB, " Pan B", "   Pan ", "  100>"},
                                      {kDryWet, " Dry:Wet ", "   Ratio", "   0:100 "},
                                      {kMaster, "  Master ", "     % ", "   100%"},
                                  });
    EXPECT_EQ(plugin->programName(), "Default Flanger");
}

TEST(SweepFlanger, DisplayExamples) {
    auto plugin = openPlugin(kName);
    // Pan 0.49 is 0.01 from the centre; times 200 that is just under 2, cut to 1. Dry:Wet 0.333
    // cuts both 66.7 and 33.3, so the two figures need not add up to 100.
    expectDisplays(*plugin, {
                                {kDelayA, 1.0f, "  20.00"},
                                {kDelayB, 0.0f, "  0.00"},
                                {kFeedBack, 1.0f, "   100%"},
                                {kFeedBack, 0.0f, "   -100%"},
                                {kFeedBack, 0.25f, "   -50%"},
                                {kCutoff, 1.0f, "    Off  "},
                                {kLoCut, 0.02f, "    Off  "},
                                {kLoCut, 0.5f, "   1000"},
                                {kPhaseSep, 1.0f, "     359\xB0 "},
                                {kPhaseSep, 0.0f, "     0\xB0 "},
                                {kPanA, 0.5f, "  <C>  "},
                                {kPanA, 0.49f, "  <1"},
                                {kPanB, 0.51f, "  1>"},
                                {kOutA, 1.0f, "   200%"},
                                {kLfo, 1.0f, "  EXP2 "},
                                {kLfo, 0.74f, "  EXP1 "},
                                {kDryWet, 0.333f, "   66:33 "},
                                {kPreDelay, 0.5f, "  62.00"},
                            });
}

TEST(SweepFlanger, IndicesOutsideTheTable) {
    auto plugin = openPlugin(kName);
    // kMaster is 16 in this plugin, so 17 is the first index past the end.
    plugin->setParameter(17, 0.3f);
    EXPECT_EQ(plugin->parameter(17), 0.0f);
    EXPECT_EQ(plugin->parameterName(17), "Unknown");
    EXPECT_EQ(plugin->parameterLabel(17), "");
    EXPECT_EQ(plugin->parameterDisplay(17), "");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(SweepFlanger, ProgramsKeepTheirEditsAndNames) {
    auto plugin = openPlugin(kName);
    plugin->setProgram(7);
    plugin->setParameter(kPanA, 0.25f);
    plugin->setProgramName("Thirty characters of a name!!");
    // The cut after 23 characters falls behind a space here, and that trailing space has to
    // survive.
    EXPECT_EQ(plugin->programName(), "Thirty characters of a ");
    plugin->setProgram(1);
    // Program 1 keeps its factory pan and name, so neither the edit nor the renaming spread from
    // program 7.
    EXPECT_EQ(plugin->parameter(kPanA), 0.0f);
    EXPECT_EQ(plugin->programName(), "Default Flanger");
    plugin->setProgram(7);
    EXPECT_EQ(plugin->parameterDisplay(kPanA), "  <50");
    EXPECT_EQ(plugin->programName(), "Thirty characters of a ");
}

TEST(SweepFlanger, SampleRateChangeSelectsProgramZero) {
    auto plugin = openPlugin(kName);
    plugin->setProgram(7);
    plugin->setParameter(kDelayA, 1.0f);
    // Delay A is 1.0 in program 7, so 0.3 afterwards can only come from program 0. The text stays
    // at 1.80 because it is in milliseconds, not samples.
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->parameter(kDelayA), 0.3f);
    EXPECT_EQ(plugin->parameterDisplay(kDelayA), "  1.80");
}

TEST(SweepFlanger, FreshInstanceSweepsAtOneHertzUntilTheHostSetsTheRate) {
    const host::AudioBuffers input = testing_support::noise(2, 12000, 11);
    {
        auto plugin = openPlugin(kName);
        auto model = flanger(kFactory, 1.0f);
        // 1.8 ms at 44100 Hz are 79.38 samples, cut to 79.
        EXPECT_EQ(model.baseDelayA(), 79);
        expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-5, "fresh instance at 1 Hz");
    }
    {
        auto plugin = openPlugin(kName);
        // After this call the sweep follows program 0's rate control, 10 * 0.3 * 0.3 = 0.90 Hz, in
        // place of 1 Hz.
        plugin->setSampleRate(44100.0f);
        auto model = flanger(kFactory, rateHz(kFactory.rate));
        expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-5, "program 0 at 0.90 Hz");
    }
}

TEST(SweepFlanger, DelayAndPreDelayInWholeSamples) {
    // A step through plain delays (no sweep, no low-pass, no feedback): each wet voice turns
    // to 1.0 after the pre-delay and its base delay have passed.
    const struct {
        float delayA, delayB, preDelay;
        // Arrival is pre-delay plus base delay. Delay 1.0 gives 20 ms or 882 samples, 0.5 gives 5
        // ms or 220.5, cut to 220, and pre-delay 0.5 gives 62 ms or 2734.2, cut to 2734. A length
        // of zero still costs one sample, hence the 1 + 882 and 1 + 1.
        int arrivalA, arrivalB;
    } cases[] = {{1.0f, 0.0f, 0.0f, 1 + 882, 1 + 1}, {0.3f, 0.5f, 0.5f, 2734 + 79, 2734 + 220}};
    // The latest arrival is 2734 + 220 = 2954, so 3200 frames are enough to see it.
    host::AudioBuffers step(2, 3200);
    for (int ch = 0; ch < 2; ++ch) step.channel(ch).assign(3200, 1.0f);
    for (const auto& c : cases) {
        TwoVoiceControls controls = kFactory;
        controls.delayA = c.delayA;
        controls.delayB = c.delayB;
        controls.preDelay = c.preDelay;
        // Zero depth takes the sweep out, and the next two lines give a feedback gain of 0 and a
        // low-pass that is off; otherwise the step would not reach exactly 1.0. The factory pans
        // keep voice A on the left and voice B on the right.
        controls.depthA = controls.depthB = 0.0f;
        controls.feedBack = 0.5f;
        controls.cutoff = 1.0f;
        auto plugin = openPlugin(kName);
        apply(*plugin, controls);
        const host::AudioBuffers out = renderThrough(*plugin, step);
        // Testing the sample before the arrival as well catches a shift of one sample in either
        // direction.
        EXPECT_EQ(out.at(0, c.arrivalA - 1), 0.0f) << c.delayA;
        EXPECT_EQ(out.at(0, c.arrivalA), 1.0f) << c.delayA;
        EXPECT_EQ(out.at(1, c.arrivalB - 1), 0.0f) << c.delayB;
        EXPECT_EQ(out.at(1, c.arrivalB), 1.0f) << c.delayB;
    }
}

TEST(SweepFlanger, ControlsFollowTheirLaws) {
    // Feedback 0.2 is a gain of -0.6, so the inverted loop is covered here, and voice B sweeps at
    // full depth.
    const TwoVoiceControls c{.delayA = 0.8f, .depthA = 0.4f, .delayB = 0.55f, .depthB = 1.0f, .rate = 0.5f,
                             .phaseSep = 0.3f, .feedBack = 0.2f, .cutoff = 0.5f, .loCut = 0.2f, .preDelay = 0.15f,
                             .outA = 0.7f, .panA = 0.3f, .outB = 0.35f, .panB = 0.8f, .dryWet = 0.6f,
                             .master = 0.45f};
    const host::AudioBuffers input = testing_support::noise(2, 16000, 12);
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    // Blocks of 257 leave a last block of 66 frames, while the model takes all 16000 in one pass.
    expectBlocksNear(renderThrough(*plugin, input, 257), flanger(c, rateHz(c.rate)).process(input), 1e-5,
                     "non-factory controls");
}

TEST(SweepFlanger, NearSilenceStopsEachVoiceWhereItIs) {
    // Sound, then silence, then sound again, without feedback: from the first silent loop
    // input the voice gives exactly zero and its line stands still; once sound returns the
    // line continues from where it stopped.
    TwoVoiceControls c = kFactory;
    // 0.5 is a feedback gain of 0; at the factory 0.9 the repeats would keep the loop input above
    // the threshold.
    c.feedBack = 0.5f;
    host::AudioBuffers input = testing_support::noise(2, 6000, 13);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 2000; n < 4000; ++n) input.at(ch, n) = 0.0f;
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    const host::AudioBuffers out = renderThrough(*plugin, input);
    // The silent input spans 2000 to 3999. A pre-delay of zero still holds one sample, so the
    // exact zeros span 2001 to 4000.
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 2001; n < 4001; ++n) ASSERT_EQ(out.at(ch, n), 0.0f) << ch << " " << n;
    // The samples after 4000 are the real proof that the line stood still: had it moved on during
    // the silence, they would not match the model.
    expectBlocksNear(out, flanger(c, rateHz(c.rate)).process(input), 1e-5, "sound, silence, sound");
}

TEST(SweepFlanger, FeedbackRingsOnAfterTheInputStops) {
    host::AudioBuffers input = testing_support::noise(2, 3000, 14);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 500; n < 3000; ++n) input.at(ch, n) = 0.0f;
    auto plugin = openPlugin(kName);
    // Without this call the plugin would sweep at 1 Hz and drift away from the model's 0.90 Hz.
    plugin->setSampleRate(44100.0f);
    const host::AudioBuffers out = renderThrough(*plugin, input);
    expectBlocksNear(out, flanger(kFactory, rateHz(kFactory.rate)).process(input), 1e-5, "feedback tail");
    // At the base delay of 79 samples, the 1000 samples since the input stopped allow about 12
    // round trips; a gain of 0.8 alone leaves 0.8 to the 12th, near 0.07, far above 1e-8.
    EXPECT_NE(out.at(0, 1500), 0.0f) << "the repeats keep the loop input above the silence threshold";
}

TEST(SweepFlanger, SuspendClearsTheVoicesButNotThePreDelays) {
    TwoVoiceControls c = kFactory;
    c.preDelay = 0.6f;
    const host::AudioBuffers sound = testing_support::noise(2, 6000, 15);
    const host::AudioBuffers silence(2, 6000);
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    auto model = flanger(c, rateHz(c.rate));
    expectBlocksNear(renderThrough(*plugin, sound), model.process(sound), 1e-5, "before suspend");
    plugin->suspend();
    plugin->resume();
    // false keeps the model's pre-delays filled, as the plugin's are expected to be; passing true
    // would make the model silent and the comparison fail.
    model.suspend(false);
    const host::AudioBuffers after = renderThrough(*plugin, silence);
    expectBlocksNear(after, model.process(silence), 1e-5, "after suspend");
    EXPECT_NE(after.at(0, 1000), 0.0f) << "the pre-delays still deliver what they held";
}

TEST(SweepFlanger, ProcessingContract) {
    TwoVoiceControls c = kFactory;
    // An even mix with voice A panned to 0.4 brings both the dry signal and a voice on both
    // channels into the contract check.
    c.dryWet = 0.5f;
    c.preDelay = 0.2f;
    c.panA = 0.4f;
    testing_support::expectProcessingContract(kName, testing_support::noise(2, 6000, 16),
                                              [c](host::Plugin& p) { apply(p, c); });
}

TEST(SweepFlanger, RunsAtFortyEightKilohertz) {
    const host::AudioBuffers input = testing_support::noise(2, 12000, 17);
    auto plugin = openPlugin(kName);
    plugin->setSampleRate(48000.0f);
    auto model = flanger(kFactory, rateHz(kFactory.rate), 48000.0f);
    // 1.8 ms at 48000 Hz are 86.4 samples, cut to 86.
    EXPECT_EQ(model.baseDelayA(), 86);
    expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-5, "48000 Hz");
}

}  // namespace
