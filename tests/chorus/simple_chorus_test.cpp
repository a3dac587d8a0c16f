// The one-voice chorus, driven through its loaded library as a host drives it.
#include <gtest/gtest.h>

#include <string>

#include "tests/chorus/chorus_reference.h"
#include "tests/support/plugin_fixture.h"

namespace {

using namespace chorus_reference;
using testing_support::openPlugin;

constexpr const char* kName = "simplechorus";
// The order is the plug-in's own parameter numbering, so each name doubles as the index sent to
// the host calls. The factory array further down relies on the same order, and moving an entry
// would send values to the wrong control.
enum : std::int32_t { kDelay, kDepth, kRate, kFeedBack, kCutoff, kLoCut, kLfo, kPreDelay, kOutput, kDryWet, kMaster };

// Control values of one setting; the defaults are the factory program.
struct Controls {
    // There is no field for the sweep shape, because the model can only follow the triangle.
    // Designated initializers in the tests change a few controls and keep these defaults for the
    // rest.
    float delay = 0.3f, depth = 0.9f, rate = 0.3f, feedBack = 0.5f, cutoff = 0.75f, loCut = 0.0f, preDelay = 0.0f,
          output = 1.0f, dryWet = 1.0f, master = 0.5f;
};

// Leaves kLfo untouched, so an instance still at its factory 0.33 keeps the triangle that the
// model computes. Writing kRate matters even when the value stays 0.3: a fresh instance sweeps at
// 1 Hz until then, and the tests that call this expect rateHz(c.rate).
void apply(host::Plugin& plugin, const Controls& c) {
    const std::pair<std::int32_t, float> values[] = {
        {kDelay, c.delay},   {kDepth, c.depth},     {kRate, c.rate},     {kFeedBack, c.feedBack},
        {kCutoff, c.cutoff}, {kLoCut, c.loCut},     {kPreDelay, c.preDelay}, {kOutput, c.output},
        {kDryWet, c.dryWet}, {kMaster, c.master}};
    for (const auto& [index, value] : values) plugin.setParameter(index, value);
}

// The chorus written out from its laws and per-sample steps, with the triangle sweep.
class SimpleChorusModel {
public:
    // The sweep frequency is passed separately and c.rate is not read, since a fresh instance runs
    // at 1 Hz whatever its rate control says. Members initialize in declaration order: baseDelay
    // must stay ahead of depthSamples, master ahead of wet, and lowPass ahead of its untouched
    // copy. For delay 0.3 at 44100 Hz, 5.4 ms gives 238.14, truncated to 238 samples.
    SimpleChorusModel(const Controls& c, float lfoHz, float fs = 44100.0f)
        : baseDelay(atLeastOne(static_cast<int>(static_cast<double>(fs) * delayTimeMs(c.delay, 60.0) / 1000.0))),
          depthSamples(static_cast<float>(c.depth * static_cast<double>(baseDelay))),
          feedback(feedbackGain(c.feedBack)),
          master(gain(c.master)),
          wet(static_cast<float>(static_cast<double>(master) * c.dryWet)),
          dry(static_cast<float>(1.0 - c.dryWet)),
          polarity(c.output == 0.0f ? 1.0f : -1.0f),
          preDelay(atLeastOne(static_cast<int>(static_cast<double>(fs) * preDelayMs(c.preDelay) / 1000.0))),
          loCut(Butterworth::highPass(loCutHz(c.loCut), fs)),
          lowPass(cutoffHz(c.cutoff), fs),
          lowPassAtStart(lowPass),
          lfo(lfoHz, fs) {}

    host::AudioBuffers process(const host::AudioBuffers& input) {
        host::AudioBuffers out(2, input.frames());
        for (int n = 0; n < input.frames(); ++n) {
            const float x = input.at(0, n);
            const float p = loCut(preDelay(x));
            // The oscillator advances on every sample, before the silence test, so the sweep moves
            // on even while the line stands still.
            const float m = lfo.tick();
            // Depth scales the swing around the base delay. With base 238 and depth 0.9 the swing
            // is 214.2 samples, so d runs between 23.8 and 452.2; at full depth it reaches from 0
            // to twice the base.
            const auto d = static_cast<float>(static_cast<double>(m) * depthSamples + baseDelay);
            // Here y is still the wet value of the previous sample, so this must come before the
            // assignment below.
            const auto u = static_cast<float>(p + static_cast<double>(feedback) * y);
            // On near silence neither the low-pass nor the line is called, so both hold their
            // state, and y becomes 0, which also removes the feedback from the next sample.
            y = nearSilence(u) ? 0.0f : line(lowPass(u), d);
            // Master acts twice on the wet part, as it is already inside wet, and once on the dry
            // part. With master 0.4 and dryWet 0.6 the gain is 0.8, so the effect comes out at 0.8
            // × 0.48 = 0.384 and the input at 0.8 × 0.4 = 0.32. Only the effect takes the polarity
            // on the right channel.
            out.at(0, n) = static_cast<float>(master * (static_cast<double>(wet) * y + static_cast<double>(dry) * x));
            out.at(1, n) =
                static_cast<float>(master * (static_cast<double>(wet) * polarity * y + static_cast<double>(dry) * x));
        }
        return out;
    }

    // Mains off: the feedback loop empties; the pre-delay and the Lo Cut keep their state.
    void suspend() {
        // The sweep position is not reset either, so the triangle carries on from where it stood.
        line = SweptLine();
        lowPass = lowPassAtStart;
        y = 0.0f;
    }

    const int baseDelay;

private:
    float depthSamples, feedback, master, wet, dry, polarity;
    Delay preDelay;
    Butterworth loCut;
    // The second filter is copied before any sample has run, so assigning it back clears the state
    // and keeps the coefficients.
    OnePole lowPass, lowPassAtStart;
    SweptLine line;
    TriangleLfo lfo;
    float y = 0.0f;
};

TEST(SimpleChorus, Identity) {
    auto plugin = openPlugin(kName);
    EXPECT_EQ(plugin->uniqueIdText(), "Kq4d");
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 11);
    EXPECT_EQ(plugin->numPrograms(), 99);
    EXPECT_EQ(plugin->flags(), testing_support::announcedFlags(effFlagsHasClip | effFlagsHasVu | effFlagsCanMono));
    EXPECT_EQ(plugin->dispatch(effGetVu), 0) << "no level is measured although the meter flag is set";
}

// The texts show truncated values: cutoff 0.75 gives 5843.75 Hz and reads 5843, and depth reads
// 89% because the float nearest 0.9 lies slightly below it. The padding is part of each text and
// is compared exactly.
TEST(SimpleChorus, FactoryProgramTexts) {
    auto plugin = openPlugin(kName);
    expectParameterTexts(*plugin, {
                                      {kDelay, " Delay  ", "   mSec ", "  5.40"},
                                      {kDepth, " Depth", " Depth", "   89%"},
                                      {kRate, "   Rate ", "  Rate ", "  0.90"},
                                      {kFeedBack, "FeedBack", "    Amt ", "   0%"},
                                      {kCutoff, " Cutoff", "    Hz ", "   5843"},
                                      {kLoCut, " Lo Cut", "    Hz ", "    Off  "},
                                      {kLfo, "  LFO", "  Type", "   TRI "},
                                      {kPreDelay, " PreDelay", "   mSec ", "  0.00"},
                                      {kOutput, "  Output", "   Phase", "    Out"},
                                      {kDryWet, " Dry:Wet ", "   Ratio", "   0:100 "},
                                      {kMaster, "  Master ", "     % ", "   100%"},
                                  });
    EXPECT_EQ(plugin->programName(), "Plain Chorus");
    const float factory[] = {0.3f, 0.9f, 0.3f, 0.5f, 0.75f, 0.0f, 0.33f, 0.0f, 1.0f, 1.0f, 0.5f};
    for (std::int32_t i = 0; i < 11; ++i) EXPECT_EQ(plugin->parameter(i), factory[i]) << i;
}

TEST(SimpleChorus, DisplayExamples) {
    auto plugin = openPlugin(kName);
    // The rows probe the edges of each law. Cutoff 0.99 gives 9810.95 Hz and is shown, while 1.0
    // gives 10000 Hz, above the 9999 Hz limit, and reads Off. Lo Cut 0.02 gives 40 Hz, below the
    // 60 Hz limit. Output reads In at exactly zero, and 1e-7 is already Out. For the sweep shape,
    // 0.25 and 0.75 belong to the upper range, and 1.0 stays in the last one.
    expectDisplays(*plugin, {
                                {kDelay, 0.0f, "  0.00"},
                                {kDelay, 1.0f, "  60.00"},
                                {kPreDelay, 0.5f, "  62.00"},  // 62.5 ms truncated to whole ms
                                {kPreDelay, 1.0f, "  500.00"},
                                {kFeedBack, 0.0f, "   -100%"},
                                {kFeedBack, 1.0f, "   100%"},
                                {kCutoff, 1.0f, "    Off  "},
                                {kCutoff, 0.99f, "   9810"},
                                {kCutoff, 0.0f, "    500"},
                                {kLoCut, 0.02f, "    Off  "},
                                {kLoCut, 0.03f, "     60"},  // 2000 × 0.03 stored as a float is exactly 60
                                {kLoCut, 0.031f, "     62"},
                                {kLoCut, 1.0f, "   2000"},
                                {kOutput, 0.0f, "     In"},
                                {kOutput, 1e-7f, "    Out"},
                                {kDryWet, 0.25f, "   75:25 "},
                                {kMaster, 1.0f, "   200%"},
                                {kMaster, 0.0f, "   0%"},
                                {kDepth, 0.0f, "   0%"},
                                {kRate, 1.0f, "  10.00"},
                                {kLfo, 0.0f, "  SINE "},
                                {kLfo, 0.25f, "   TRI "},
                                {kLfo, 0.74f, "  EXP1 "},
                                {kLfo, 0.75f, "  EXP2 "},
                                {kLfo, 1.0f, "  EXP2 "},
                            });
}

TEST(SimpleChorus, IndicesOutsideTheTableAreIgnored) {
    auto plugin = openPlugin(kName);
    // With 11 parameters, 11 is the first index past the end. Reading back 0.0 instead of 0.7
    // shows that the write was not kept.
    plugin->setParameter(11, 0.7f);
    plugin->setParameter(-1, 0.7f);
    EXPECT_EQ(plugin->parameter(11), 0.0f);
    EXPECT_EQ(plugin->parameter(-1), 0.0f);
    EXPECT_EQ(plugin->parameterName(11), "");
    EXPECT_EQ(plugin->parameterLabel(11), "");
    EXPECT_EQ(plugin->parameterDisplay(11), "");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(SimpleChorus, ProgramsKeepTheirEditsAndNames) {
    auto plugin = openPlugin(kName);
    plugin->setProgram(3);
    EXPECT_EQ(plugin->program(), 3);
    EXPECT_EQ(plugin->programName(), "Plain Chorus");
    plugin->setParameter(kDelay, 0.6f);
    plugin->setProgramName("A name of thirty characters..");
    EXPECT_EQ(plugin->programName(), "A name of thirty charac");  // 23 characters fit the field
    plugin->setProgram(0);
    EXPECT_EQ(plugin->parameter(kDelay), 0.3f);
    EXPECT_EQ(plugin->parameterDisplay(kDelay), "  5.40");
    EXPECT_EQ(plugin->programName(), "Plain Chorus");
    plugin->setProgram(3);
    EXPECT_EQ(plugin->parameter(kDelay), 0.6f);
    // 60 × 0.6² = 21.6 ms: returning to the program brings back its display along with the stored
    // value.
    EXPECT_EQ(plugin->parameterDisplay(kDelay), "  21.60");
    EXPECT_EQ(plugin->programName(), "A name of thirty charac");
    // The valid programs are 0 to 98, so 99 is one past the last; both calls must leave program 3
    // selected.
    plugin->setProgram(99);
    plugin->setProgram(-1);
    EXPECT_EQ(plugin->program(), 3);
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(SimpleChorus, SampleRateChangeSelectsProgramZero) {
    auto plugin = openPlugin(kName);
    plugin->setProgram(5);
    plugin->setParameter(kMaster, 0.8f);
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->parameter(kMaster), 0.5f);
    plugin->setProgram(5);
    EXPECT_EQ(plugin->parameter(kMaster), 0.8f) << "program 5 keeps its edit";
}

// The two rates drift apart soon enough for this block length: after 1000 samples the triangle
// stands near 0.091 at 1 Hz and 0.082 at 0.9 Hz, which at a swing of 214.2 samples puts the delays
// almost two samples apart.
TEST(SimpleChorus, FreshInstanceSweepsAtOneHertzUntilAProgramIsSelected) {
    const host::AudioBuffers input = testing_support::noise(1, 12000, 3);
    {
        auto plugin = openPlugin(kName);
        SimpleChorusModel model(Controls{}, 1.0f);
        EXPECT_EQ(model.baseDelay, 238);
        expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-6, "fresh instance at 1 Hz");
    }
    {
        auto plugin = openPlugin(kName);
        plugin->setProgram(0);
        SimpleChorusModel model(Controls{}, rateHz(0.3f));
        expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-6, "program 0 at 0.90 Hz");
    }
}

TEST(SimpleChorus, DelayAndPreDelayInWholeSamples) {
    // A step through a plain delay (no sweep, no low-pass): the wet output turns to 1.0
    // after the pre-delay and the base delay have passed.
    const struct {
        float delay, preDelay;
        // Arrival is pre-delay plus base delay in samples. A zero setting still counts as one
        // sample, hence the 1s. A pre-delay of 0.5 is cut to 62 ms, or 2734 samples.
        int arrival;
    } cases[] = {{0.0f, 0.0f, 1 + 1}, {1.0f, 0.0f, 1 + 2646}, {0.3f, 0.5f, 2734 + 238}};
    host::AudioBuffers step(1, 3200);
    step.channel(0).assign(3200, 1.0f);
    for (const auto& c : cases) {
        auto plugin = openPlugin(kName);
        // These settings make the wet path an exact copy: depth 0 keeps the delay whole, cutoff
        // 1.0 bypasses the low-pass, the default Lo Cut is off and the feedback gain is 0. That is
        // why the checks below can demand exact equality.
        apply(*plugin, Controls{.delay = c.delay, .depth = 0.0f, .cutoff = 1.0f, .preDelay = c.preDelay,
                                .output = 0.0f});
        const host::AudioBuffers out = renderThrough(*plugin, step);
        EXPECT_EQ(out.at(0, c.arrival - 1), 0.0f) << c.delay << " " << c.preDelay;
        EXPECT_EQ(out.at(0, c.arrival), 1.0f) << c.delay << " " << c.preDelay;
        EXPECT_EQ(out.at(1, c.arrival), 1.0f) << "the right output in phase";
    }
}

TEST(SimpleChorus, FeedbackFiltersPreDelayAndMixFollowTheirLaws) {
    // Every stage is away from its neutral value: base delay 535 samples, feedback gain 0.6,
    // low-pass at 2020 Hz, high-pass at 600 Hz, pre-delay 176 samples and master gain 0.8.
    const Controls c{.delay = 0.45f, .depth = 0.5f, .rate = 0.6f, .feedBack = 0.8f, .cutoff = 0.4f,
                     .loCut = 0.3f, .preDelay = 0.2f, .output = 0.0f, .dryWet = 0.6f, .master = 0.4f};
    const host::AudioBuffers input = testing_support::noise(1, 16000, 5);
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    SimpleChorusModel model(c, rateHz(c.rate));
    expectBlocksNear(renderThrough(*plugin, input, 300), model.process(input), 1e-6, "feedback and filters");
}

TEST(SimpleChorus, NearSilentLoopInputFreezesTheSweptLine) {
    // An impulse enters the loop, then silence: without feedback the line stands still, so
    // the wet output stays exactly zero until sound returns and pushes the impulse out.
    Controls c;
    c.dryWet = 0.5f;
    host::AudioBuffers input(1, 3000);
    input.at(0, 0) = 1.0f;
    for (int n = 2000; n < 3000; ++n) input.at(0, n) = 0.001f;  // quiet, but above the silence threshold
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    const host::AudioBuffers out = renderThrough(*plugin, input);
    const float dryPart = static_cast<float>(1.0 * 0.5);  // master gain 1, dry gain 0.5
    EXPECT_EQ(out.at(0, 0), dryPart);
    for (int n = 1; n < 2000; ++n) ASSERT_EQ(out.at(0, n), 0.0f) << n;
    SimpleChorusModel model(c, rateHz(c.rate));
    expectBlocksNear(out, model.process(input), 1e-6, "impulse, silence, sound");
    bool impulseReturned = false;
    // The low-pass passes about 0.565 of the impulse and the wet gain halves it to 0.28. Even
    // split evenly between two samples it leaves 0.14, above the threshold, while the dry sound
    // adds only 0.0005. The delay stays below 453 samples, so 1000 samples of sound are enough to
    // push it out.
    for (int n = 2000; n < 3000; ++n) impulseReturned = impulseReturned || out.at(0, n) > 0.1f;
    EXPECT_TRUE(impulseReturned) << "the impulse held in the line comes out once sound returns";
}

TEST(SimpleChorus, SuspendEmptiesTheLoopButNotThePreDelay) {
    Controls c;
    // At 44100 Hz this is 4762 samples, less than the 6000 of sound, so the pre-delay is full when
    // the suspend comes and empties within the 8000 silent samples.
    c.preDelay = 0.6f;  // 108 ms
    c.feedBack = 0.7f;
    const host::AudioBuffers sound = testing_support::noise(1, 6000, 9);
    const host::AudioBuffers silence(1, 8000);
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    SimpleChorusModel model(c, rateHz(c.rate));
    expectBlocksNear(renderThrough(*plugin, sound), model.process(sound), 1e-6, "before suspend");
    plugin->suspend();
    plugin->resume();
    model.suspend();
    const host::AudioBuffers after = renderThrough(*plugin, silence);
    expectBlocksNear(after, model.process(silence), 1e-6, "after suspend");
    // The input is silent here, so anything audible was held from before the suspend. This check
    // also rules out that the comparison above passed on two silent blocks.
    bool preDelayedSoundCame = false;
    for (int n = 0; n < after.frames(); ++n) preDelayedSoundCame = preDelayedSoundCame || after.at(0, n) != 0.0f;
    EXPECT_TRUE(preDelayedSoundCame) << "the pre-delay line keeps what it held";
}

TEST(SimpleChorus, ProcessingContract) {
    testing_support::expectProcessingContract(kName, testing_support::noise(1, 6000, 2), [](host::Plugin& p) {
        // Feedback 0.2 gives a loop gain of −0.6, the negative side that the other sound tests
        // here do not reach.
        apply(p, Controls{.depth = 0.7f, .rate = 0.8f, .feedBack = 0.2f, .loCut = 0.4f, .preDelay = 0.3f,
                          .dryWet = 0.7f, .master = 0.6f});
    });
}

TEST(SimpleChorus, RunsAtFortyEightKilohertz) {
    const host::AudioBuffers input = testing_support::noise(1, 12000, 4);
    auto plugin = openPlugin(kName);
    plugin->setSampleRate(48000.0f);
    // The sweep is at 0.9 Hz and not the fresh 1 Hz, because setting the sample rate also selects
    // program 0. The same 5.4 ms now gives 259.2, truncated to 259 samples.
    SimpleChorusModel model(Controls{}, rateHz(0.3f), 48000.0f);
    EXPECT_EQ(model.baseDelay, 259);
    expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-6, "48000 Hz");
}

}  // namespace
