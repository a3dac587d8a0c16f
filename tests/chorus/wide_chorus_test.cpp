// The wide chorus, driven through its loaded library as a host drives it.
#include <gtest/gtest.h>

#include <string>

#include "tests/chorus/two_voice_model.h"
#include "tests/support/plugin_fixture.h"

namespace {

using namespace chorus_reference;
using testing_support::openPlugin;

constexpr const char* kName = "widechorus";
// The delay controls follow a square law over this range: 0.45 gives 60 * 0.2025 = 12.15 ms and
// 0.5 gives 60 * 0.25 = 15 ms, as the factory texts show.
constexpr double kFullScaleMs = 60.0;
// These values must match the plug-in's own factory program, because some tests compare an
// instance nobody has set with a model built from them. Feedback 0.5 is the middle of a -100% to
// 100% range, so the factory sound has none. The pans put voice A wholly on output 0 and voice B
// wholly on output 1, which lets a test read each voice from its own channel.
constexpr TwoVoiceControls kFactory{.delayA = 0.45f, .depthA = 0.25f, .delayB = 0.5f, .depthB = 0.3f, .rate = 0.25f,
                                    .phaseSep = 0.7f, .feedBack = 0.5f, .cutoff = 0.75f, .loCut = 0.0f,
                                    .preDelay = 0.0f, .outA = 0.5f, .panA = 0.0f, .outB = 0.5f, .panB = 1.0f,
                                    .dryWet = 1.0f, .master = 0.5f};

// fs has to be the rate the plug-in under test runs at, since the same milliseconds become a
// different number of samples at another rate. The default serves the tests that never call
// setSampleRate.
TwoVoiceModel wideChorus(const TwoVoiceControls& c, float fs = 44100.0f) {
    return TwoVoiceModel(c, kFullScaleMs, NearSilence::storesZero, rateHz(c.rate), fs);
}

// Depth 0 and the low-pass off: each voice is a plain delay of pre-delay + base delay.
TwoVoiceControls plainDelays() {
    // Feedback stays at 0% and both voice levels at 100%, so an impulse comes out once and at its
    // full height, and tests can compare samples for equality instead of within a tolerance.
    TwoVoiceControls c = kFactory;
    c.depthA = 0.0f;
    c.depthB = 0.0f;
    c.cutoff = 1.0f;
    return c;
}

TEST(WideChorus, Identity) {
    auto plugin = openPlugin(kName);
    EXPECT_EQ(plugin->uniqueIdText(), "Kq4b");
    EXPECT_EQ(plugin->numInputs(), 2);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 17);
    EXPECT_EQ(plugin->numPrograms(), 99);
    EXPECT_EQ(plugin->flags(), testing_support::announcedFlags(effFlagsCanMono));
    EXPECT_EQ(plugin->dispatch(effGetVu), 0);
}

TEST(WideChorus, FactoryProgramTexts) {
    auto plugin = openPlugin(kName);
    expectParameterTexts(*plugin, {
                                      {kDelayA, " Delay  A", "   mSec ", "  12.15"},
                                      {kDepthA, " Depth A", " Depth ", "   25%"},
                                      {kDelayB, " Delay  B", "   mSec ", "  15.00"},
                                      {kDepthB, " Depth B", " Depth ", "   30%"},
                                      {kRate, "   Rate ", "  Rate ", "  0.62"},  // 0.625 Hz, printed exactly halfway
                                      {kPhaseSep, " Phase Sep", "  Degrees", "     251\xB0 "},
                                      {kFeedBack, "FeedBack", "    Amt ", "   0%"},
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
    EXPECT_EQ(plugin->programName(), "Wide Chorus v1.2");
}

// These points pin the control laws at their ends and where rounding shows. Pre-delay is cubic
// over 500 ms, so 0.5 is 62.5 ms and loses its fraction in the text. Feedback is twice the value
// less one: 0.25 gives -50%. Phase separation 0.8 reads 287 degrees, not the 288 that 0.8 of 360
// would be.
TEST(WideChorus, DisplayExamples) {
    auto plugin = openPlugin(kName);
    expectDisplays(*plugin, {
                                {kDelayA, 0.0f, "  0.00"},
                                {kDelayB, 1.0f, "  60.00"},
                                {kPreDelay, 0.5f, "  62.00"},
                                {kCutoff, 1.0f, "    Off  "},
                                {kCutoff, 0.99f, "   9810"},
                                {kLoCut, 0.02f, "    Off  "},
                                {kLoCut, 0.5f, "   1000"},
                                {kLfo, 1.0f, "  EXP2 "},
                                {kLfo, 0.74f, "  EXP1 "},
                                {kFeedBack, 0.0f, "   -100%"},
                                {kFeedBack, 1.0f, "   100%"},
                                {kFeedBack, 0.25f, "   -50%"},
                                {kPhaseSep, 0.8f, "     287\xB0 "},
                                {kPanB, 0.4975f, "  <C>  "},
                                {kMaster, 0.0f, "   0%"},
                            });
}

// The seventeen parameters are numbered 0 to 16, so 17 is the first index past the end. Writing
// there must be ignored, and reading must give 0 and fixed texts instead of touching memory beyond
// the table.
TEST(WideChorus, IndicesOutsideTheTable) {
    auto plugin = openPlugin(kName);
    plugin->setParameter(17, 0.3f);
    EXPECT_EQ(plugin->parameter(17), 0.0f);
    EXPECT_EQ(plugin->parameterName(17), "Unknown");
    EXPECT_EQ(plugin->parameterLabel(17), "");
    EXPECT_EQ(plugin->parameterDisplay(17), "");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(WideChorus, ProgramNamesHoldFortySevenCharacters) {
    auto plugin = openPlugin(kName);
    // Sixty characters, thirteen more than a name can keep, so the stored name has to be cut and
    // not merely copied.
    const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    plugin->setProgram(2);
    plugin->setProgramName(sixty);
    EXPECT_EQ(plugin->programName(), sixty.substr(0, 47));
    // Program 3 must still have its original name: renaming changes the current program only, and
    // the overlong text must not run into the next one.
    plugin->setProgram(3);
    EXPECT_EQ(plugin->programName(), "Wide Chorus v1.2");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(WideChorus, SampleRateChangeReappliesTheCurrentProgram) {
    TwoVoiceControls c = kFactory;
    c.delayA = 0.8f;  // 38.40 ms
    c.depthA = 0.0f;
    c.cutoff = 1.0f;
    auto plugin = openPlugin(kName);
    // The program is chosen before the controls are applied, so the edits land in program 5. A
    // rate change that fell back to program 0 or to factory values would show in the checks below.
    plugin->setProgram(5);
    apply(*plugin, c);
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 5);
    EXPECT_EQ(plugin->parameter(kDelayA), 0.8f);
    EXPECT_EQ(plugin->parameterDisplay(kDelayA), "  38.40");
    host::AudioBuffers input = testing_support::impulse(2, 4000);
    // With channel 1 silenced, the one impulse left travels through voice A to output 0.
    input.at(1, 0) = 0.0f;
    const host::AudioBuffers out = renderThrough(*plugin, input);
    // Delays are cut to whole samples: 38.4 ms at 48000 Hz is 1843.2, so 1843. Had the delay not
    // been worked out again for the new rate, the impulse would arrive at the 44100 Hz position,
    // 1693 samples plus one.
    EXPECT_EQ(out.at(0, 1 + 1843), 1.0f) << "pre-delay 1 + base delay 1843 samples at 48000 Hz";
    expectBlocksNear(out, wideChorus(c, 48000.0f).process(input), 1e-6, "program 5 at 48000 Hz");
}

// No parameter is set here, so the sweep speed has to be right from construction. The 12000 frames
// cover about 0.27 s, roughly a sixth of a cycle at 0.625 Hz, enough for a wrong rate to move the
// delays away from the model's.
TEST(WideChorus, FreshInstanceSweepsAtItsProgramRate) {
    const host::AudioBuffers input = testing_support::noise(2, 12000, 21);
    auto plugin = openPlugin(kName);
    auto model = wideChorus(kFactory);
    // 12.15 ms at 44100 Hz is 535.8 samples and 15 ms is 661.5; both lose their fraction.
    EXPECT_EQ(model.baseDelayA(), 535);
    EXPECT_EQ(model.baseDelayB(), 661);
    expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-5, "factory program at 0.625 Hz");
}

TEST(WideChorus, ImpulsesLeaveAfterPreDelayAndBaseDelay) {
    // The lines keep running through silence, so an impulse comes out after its delay.
    auto plugin = openPlugin(kName);
    apply(*plugin, plainDelays());
    host::AudioBuffers input(2, 1500);
    input.at(0, 0) = 1.0f;
    input.at(1, 10) = 0.5f;
    const host::AudioBuffers out = renderThrough(*plugin, input);
    for (int n = 0; n < out.frames(); ++n) {
        // A pre-delay of 0 still costs one sample, hence the added 1. Each output carries only its
        // own input's impulse, so this also shows that voice A is fed from channel 0 and voice B
        // from channel 1.
        EXPECT_EQ(out.at(0, n), n == 1 + 535 ? 1.0f : 0.0f) << n;
        EXPECT_EQ(out.at(1, n), n == 10 + 1 + 661 ? 0.5f : 0.0f) << n;
    }
}

TEST(WideChorus, APreDelayLongerThanTheLineGrowsIt) {
    TwoVoiceControls c = plainDelays();
    c.preDelay = 1.0f;  // 500 ms: 48000 samples at 96000 Hz, beyond the first 32768-sample buffer
    auto plugin = openPlugin(kName);
    // The rate is set first, so the pre-delay is already worked out in 96000 Hz samples when the
    // controls arrive.
    plugin->setSampleRate(96000.0f);
    apply(*plugin, c);
    host::AudioBuffers input(2, 50000);
    input.at(0, 0) = 1.0f;
    const host::AudioBuffers out = renderThrough(*plugin, input, 4096);
    // No extra sample is added here, unlike with a pre-delay of 0: the single sample is a minimum,
    // not an offset. Voice A's 12.15 ms is 1166.4 samples at this rate, cut to 1166.
    const int arrival = 48000 + 1166;  // pre-delay + voice A's 12.15 ms
    for (int n = 0; n < out.frames(); ++n) ASSERT_EQ(out.at(0, n), n == arrival ? 1.0f : 0.0f) << n;
}

TEST(WideChorus, ControlsFollowTheirLaws) {
    // Each value differs from its factory counterpart, so a control that the plug-in ignores or
    // maps by another law makes the output leave the model's.
    const TwoVoiceControls c{.delayA = 0.3f, .depthA = 0.8f, .delayB = 0.65f, .depthB = 0.5f, .rate = 0.45f,
                             .phaseSep = 0.2f, .feedBack = 0.85f, .cutoff = 0.3f, .loCut = 0.25f, .preDelay = 0.25f,
                             .outA = 0.6f, .panA = 0.7f, .outB = 0.4f, .panB = 0.2f, .dryWet = 0.35f,
                             .master = 0.55f};
    const host::AudioBuffers input = testing_support::noise(2, 16000, 22);
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    // Blocks of 129 frames do not divide the 16000 evenly, so the last call is a short one and the
    // sweep and delay positions must carry over between calls.
    expectBlocksNear(renderThrough(*plugin, input, 129), wideChorus(c).process(input), 1e-5, "non-factory controls");
}

TEST(WideChorus, NearSilentInputStoresZerosAndTheLowPassDecays) {
    host::AudioBuffers input = testing_support::noise(2, 5000, 23);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 2000; n < 5000; ++n) input.at(ch, n) = 1e-9f;
    auto plugin = openPlugin(kName);
    const host::AudioBuffers out = renderThrough(*plugin, input);
    expectBlocksNear(out, wideChorus(kFactory).process(input), 1e-5, "sound, then 1e-9");
    // Once the last sound has passed the longest sweep, only stored zeros come out.
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 3500; n < 5000; ++n) ASSERT_EQ(out.at(ch, n), 0.0f) << ch << " " << n;
}

TEST(WideChorus, SuspendLeavesSilence) {
    TwoVoiceControls c = kFactory;
    // The cubic law gives 500 * 0.216 = 108 ms, about 4762 samples at 44100 Hz, so plenty of sound
    // is still inside when the render ends.
    c.preDelay = 0.6f;  // 108 ms held in the pre-delays when the host switches off
    c.feedBack = 0.9f;
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    renderThrough(*plugin, testing_support::noise(2, 8000, 24));
    plugin->suspend();
    plugin->resume();
    // The silent input is longer than the pre-delay and the voice delays together, so anything
    // left in the lines would have time to reach the output, and feedback of 80% would keep it
    // circulating.
    const host::AudioBuffers out = renderThrough(*plugin, host::AudioBuffers(2, 8000));
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < out.frames(); ++n) ASSERT_EQ(out.at(ch, n), 0.0f) << ch << " " << n;
}

TEST(WideChorus, DryOnlyAndSilentMaster) {
    const host::AudioBuffers input = testing_support::noise(2, 3000, 25);
    // Master 0.5 is unity gain and 0.25 is half. In the last case the mix is fully wet and the
    // master is 0, so the effect must add nothing at all.
    for (const auto& [dryWet, master, scale] : {std::tuple{0.0f, 0.5f, 1.0f}, std::tuple{0.0f, 0.25f, 0.5f},
                                                std::tuple{1.0f, 0.0f, 0.0f}}) {
        auto plugin = openPlugin(kName);
        plugin->setParameter(kDryWet, dryWet);
        plugin->setParameter(kMaster, master);
        host::AudioBuffers out(2, input.frames());
        // The accumulating call adds to what the buffer holds. Starting from 0.125 instead of 0
        // exposes an effect that overwrites its output.
        out.fill(0.125f);
        plugin->runBlocks(host::ProcessCall::accumulating, input, out, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < input.frames(); ++n)
                ASSERT_EQ(out.at(ch, n), 0.125f + static_cast<float>(scale * input.at(ch, n)))
                    << dryWet << " " << master << " " << ch << " " << n;
    }
}

TEST(WideChorus, ProcessingContract) {
    // These settings move away from the factory's 0% feedback, fully wet mix and zero pre-delay,
    // so those paths carry signal during the contract checks too.
    TwoVoiceControls c = kFactory;
    c.feedBack = 0.7f;
    c.dryWet = 0.5f;
    c.loCut = 0.1f;
    c.preDelay = 0.2f;
    testing_support::expectProcessingContract(kName, testing_support::noise(2, 6000, 26),
                                              [c](host::Plugin& p) { apply(p, c); });
}

TEST(WideChorus, RunsAtFortyEightKilohertz) {
    const host::AudioBuffers input = testing_support::noise(2, 12000, 27);
    auto plugin = openPlugin(kName);
    plugin->setSampleRate(48000.0f);
    auto model = wideChorus(kFactory, 48000.0f);
    // The same 12.15 ms that is 535 samples at 44100 Hz is 583.2 here, cut to 583.
    EXPECT_EQ(model.baseDelayA(), 583);
    expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-5, "48000 Hz");
}

}  // namespace
