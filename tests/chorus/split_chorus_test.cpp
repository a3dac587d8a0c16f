// The crossover chorus, driven through its loaded library as a host drives it.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "tests/chorus/chorus_reference.h"
#include "tests/support/plugin_fixture.h"

namespace {

using namespace chorus_reference;
using testing_support::openPlugin;

// Opens the built plugin in a test host, feeds it generated noise and compares its output with a
// sample-by-sample model, alongside checks of identity, texts and programs. A Controls value is
// the shared input: apply() sends it to the plugin and SplitChorusModel derives its filters,
// delays and gains from the same value. Plugin and model both carry state from one render to the
// next, so a test that renders twice or suspends must do so on both sides in the same order. No
// plugin instance is shared between tests.
constexpr const char* kName = "splitchorus";
// The order is the plugin's own parameter numbering from 0, so kMaster is 17 and 18 is the first
// index out of range. TwoVoiceIndex cannot stand in for it: index 6 is kCrossover here but
// kFeedBack there.
enum : std::int32_t {
    kDelayA, kDepthA, kDelayB, kDepthB, kRate, kPhaseSep, kCrossover, kCutoff, kLoCut, kFeedBack, kLfo, kPreDelay,
    kOutA, kPanA, kOutB, kPanB, kDryWet, kMaster
};

// Control values of one setting; the defaults are the factory program (triangle sweep).
struct Controls {
    // A designated initializer that leaves a field out keeps the factory value given here, and it
    // has to name its fields in this order. The LFO shape has no field because the model knows
    // only the triangle.
    float delayA = 0.45f, depthA = 0.25f, delayB = 0.45f, depthB = 0.25f, rate = 0.25f, phaseSep = 0.8f,
          crossover = 0.65f, cutoff = 0.75f, loCut = 0.0f, feedBack = 0.5f, preDelay = 0.0f, outA = 0.5f,
          panA = 0.0f, outB = 0.5f, panB = 1.0f, dryWet = 1.0f, master = 0.5f;
};

// kLfo is the one index not sent, so the plugin keeps the shape of its current program. Sending
// kRate matters even at its factory value: the tests that call this expect a sweep at
// rateHz(c.rate), while a fresh instance runs at 1 Hz.
void apply(host::Plugin& plugin, const Controls& c) {
    const std::pair<std::int32_t, float> values[] = {
        {kDelayA, c.delayA}, {kDepthA, c.depthA},   {kDelayB, c.delayB},       {kDepthB, c.depthB},
        {kRate, c.rate},     {kPhaseSep, c.phaseSep}, {kCrossover, c.crossover}, {kCutoff, c.cutoff},
        {kLoCut, c.loCut},   {kFeedBack, c.feedBack}, {kPreDelay, c.preDelay},   {kOutA, c.outA},
        {kPanA, c.panA},     {kOutB, c.outB},       {kPanB, c.panB},           {kDryWet, c.dryWet},
        {kMaster, c.master}};
    for (const auto& [index, value] : values) plugin.setParameter(index, value);
}

// The crossover chorus written out from its laws and per-sample steps.
class SplitChorusModel {
public:
    // Members are initialised in the order of their declarations, so start must stay declared
    // after the four filters it copies. The crossover lies at 500 + 3500 * c * c, so the factory
    // 0.65 gives 500 + 3500 * 0.4225 = 1978.75 Hz; both halves need the same frequency or the
    // bands would no longer meet. A phase separation of 0.8 becomes 359 * 0.8 = 287.2 degrees.
    SplitChorusModel(const Controls& c, float lfoHz, float fs = 44100.0f)
        : feedback(feedbackGain(c.feedBack)),
          g(gain(c.master)),
          loCut(Butterworth::highPass(loCutHz(c.loCut), fs)),
          lowPass(cutoffHz(c.cutoff), fs),
          crossoverLow(Butterworth::lowPass(static_cast<float>(500.0 + 3500.0 * c.crossover * c.crossover), fs)),
          crossoverHigh(Butterworth::highPass(static_cast<float>(500.0 + 3500.0 * c.crossover * c.crossover), fs)),
          start{loCut, lowPass, crossoverLow, crossoverHigh},
          lfo(lfoHz, fs, static_cast<float>(359.0 * c.phaseSep)),
          a(c.delayA, c.depthA, c.preDelay, fs),
          b(c.delayB, c.depthB, c.preDelay, fs) {
        // g is already contained in wet, and process() multiplies the whole sum by g again, so the
        // voices carry the master gain twice and the dry signal once. At master 0.5 g is 1, so
        // only other settings show the difference.
        const double wet = static_cast<double>(g) * c.dryWet;
        dry = static_cast<float>(1.0 - c.dryWet);
        // Panning is linear and the two shares add up to 1: panA 0.35 sends 0.65 of the voice left
        // and 0.35 right.
        aL = static_cast<float>(wet * gain(c.outA) * (1.0 - c.panA));
        aR = static_cast<float>(wet * gain(c.outA) * c.panA);
        bL = static_cast<float>(wet * gain(c.outB) * (1.0 - c.panB));
        bR = static_cast<float>(wet * gain(c.outB) * c.panB);
    }

    // State runs on from the previous call, so one pass over a long input can be compared with a
    // plugin that was fed in blocks. Only channel 0 is read, and its dry signal goes to both
    // outputs.
    host::AudioBuffers process(const host::AudioBuffers& input) {
        host::AudioBuffers out(2, input.frames());
        for (int n = 0; n < input.frames(); ++n) {
            const float x = input.at(0, n);
            // A silent input freezes the Lo Cut but still steps the low-pass with zero, so the
            // low-pass and the crossover decay and the bands fade out gradually.
            const float s = lowPass(nearSilence(x) ? 0.0f : loCut(x));
            const float low = crossoverLow(s);
            const float high = crossoverHigh(s);
            // Both voices draw on one oscillator, and shifted() is called before tick() within a
            // sample, so voice B has to run first.
            const float yB = b.run(high, lfo.shifted(), feedback);
            const float yA = a.run(low, lfo.tick(), feedback);
            out.at(0, n) = static_cast<float>(g * (static_cast<double>(bL) * yB + static_cast<double>(aL) * yA +
                                                   static_cast<double>(dry) * x));
            out.at(1, n) = static_cast<float>(g * (static_cast<double>(bR) * yB + static_cast<double>(aR) * yA +
                                                   static_cast<double>(dry) * x));
        }
        return out;
    }

    // Mains off: lines, input filters and crossover clear; the pre-delays keep their contents.
    void suspend() {
        // Whole filter objects are copied back, which restores settings and state together. The
        // LFO is left alone, so the sweep goes on from where it was.
        std::tie(loCut, lowPass, crossoverLow, crossoverHigh) = start;
        a.line = SweptLine();
        b.line = SweptLine();
        // y feeds the next loop input, so a leftover value would leak old sound into the cleared
        // line.
        a.y = b.y = 0.0f;
    }

    int baseDelayA() const { return a.baseDelay; }

private:
    struct Voice {
        // The delay law is quadratic: 0.45 gives 60 * 0.45 * 0.45 = 12.15 ms, at 44100 Hz 535.8
        // samples, cut to 535. Depth is a fraction of that whole number, 0.25 * 535 = 133.75, so
        // baseDelay must be declared before depthSamples.
        Voice(float delay, float depth, float preDelayControl, float fs)
            : baseDelay(samplesOf(fs, delayTimeMs(delay, 60.0))),
              depthSamples(static_cast<float>(depth * static_cast<double>(baseDelay))),
              preDelay(samplesOf(fs, preDelayMs(preDelayControl))) {}

        // The pre-delay is stepped on each call, silent or not, and u adds the previous output
        // scaled by feedback. When u is near silence the line is not called at all: its contents
        // stay put and y becomes 0, which also removes the feedback from the next sample.
        float run(float band, float m, float feedback) {
            const float t = preDelay(band);
            const auto d = static_cast<float>(static_cast<double>(m) * depthSamples + baseDelay);
            const auto u = static_cast<float>(t + static_cast<double>(feedback) * y);
            y = nearSilence(u) ? 0.0f : line(u, d);
            return y;
        }

        int baseDelay;
        float depthSamples;
        Delay preDelay;
        SweptLine line;
        float y = 0.0f;
    };

    float feedback, g, dry = 0, aL = 0, aR = 0, bL = 0, bR = 0;
    Butterworth loCut;
    OnePole lowPass;
    Butterworth crossoverLow, crossoverHigh;
    // Holds the filters as they were before the first sample; the order of its types must match
    // the std::tie in suspend().
    std::tuple<Butterworth, OnePole, Butterworth, Butterworth> start;
    TriangleLfo lfo;
    Voice a, b;
};

TEST(SplitChorus, Identity) {
    auto plugin = openPlugin(kName);
    EXPECT_EQ(plugin->uniqueIdText(), "Kq4a");
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 18);
    EXPECT_EQ(plugin->numPrograms(), 99);
    EXPECT_EQ(plugin->flags(), testing_support::announcedFlags(effFlagsHasVu | effFlagsHasClip));
    EXPECT_EQ(plugin->dispatch(effGetVu), 0) << "no level is measured although the meter flag is set";
}

TEST(SplitChorus, FactoryProgramTexts) {
    auto plugin = openPlugin(kName);
    // The padding spaces are part of the expected texts. Numbers are cut, not rounded: 1978.75 Hz
    // reads 1978 and 287.2 degrees reads 287.
    expectParameterTexts(*plugin, {
                                      {kDelayA, " Delay  A", "   mSec ", "  12.15"},
                                      {kDepthA, " Depth A", " Depth ", "   25%"},
                                      {kDelayB, " Delay  B", "   mSec ", "  12.15"},
                                      {kDepthB, " Depth B", " Depth ", "   25%"},
                                      {kRate, "   Rate ", "  Rate ", "  0.62"},
                                      {kPhaseSep, " Phase Sep", "  Degrees", "     287\xB0 "},
                                      {kCrossover, " Crossover ", "     Hz", "   1978"},
                                      {kCutoff, " Cutoff", "    Hz ", "   5843"},
                                      {kLoCut, " Lo Cut", "    Hz ", "    Off  "},
                                      {kFeedBack, "FeedBack", "    Amt ", "   0%"},
                                      {kLfo, "  LFO", "  Type", "   TRI "},
                                      {kPreDelay, " PreDelay", "   mSec ", "  0.00"},
                                      {kOutA, " Out A", "     % ", "   100%"},
                                      {kPanA, " Pan A", "   Pan ", "  <100"},
                                      {kOutB, " Out B", "     % ", "   100%"},
                                      {kPanB, " Pan B", "   Pan ", "  100>"},
                                      {kDryWet, " Dry:Wet ", "   Ratio", "   0:100 "},
                                      {kMaster, "  Master ", "     % ", "   100%"},
                                  });
    EXPECT_EQ(plugin->programName(), "Split Chorus");
}

TEST(SplitChorus, DisplayExamples) {
    auto plugin = openPlugin(kName);
    // Feedback is centred on 0.5, so 0.25 reads -50%. Pan shows the distance from the centre times
    // 200, so 0.75 reads 50 to the right.
    expectDisplays(*plugin, {
                                {kCrossover, 0.0f, "    500"},
                                {kCrossover, 1.0f, "   4000"},
                                {kCutoff, 1.0f, "    Off  "},
                                {kLoCut, 0.02f, "    Off  "},
                                {kLoCut, 0.75f, "   1500"},
                                {kFeedBack, 0.25f, "   -50%"},
                                {kPreDelay, 0.5f, "  62.00"},
                                {kLfo, 1.0f, "  EXP2 "},
                                {kPhaseSep, 0.5f, "     179\xB0 "},
                                {kPanA, 0.75f, "  50>"},
                                {kOutB, 0.0f, "   0%"},
                                {kDryWet, 0.5f, "   50:50 "},
                            });
}

TEST(SplitChorus, IndicesOutsideTheTable) {
    auto plugin = openPlugin(kName);
    // 18 is kMaster + 1; the write must be dropped, so the read below gives 0 and not 0.3.
    plugin->setParameter(18, 0.3f);
    EXPECT_EQ(plugin->parameter(18), 0.0f);
    EXPECT_EQ(plugin->parameterName(18), "Unknown");
    EXPECT_EQ(plugin->parameterLabel(18), "");
    EXPECT_EQ(plugin->parameterDisplay(18), "");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(SplitChorus, ProgramsKeepTheirEditsAndNames) {
    auto plugin = openPlugin(kName);
    plugin->setProgram(7);
    plugin->setParameter(kCrossover, 0.0f);
    plugin->setProgramName("Low band left, high band right");
    // Names are cut to their first 23 characters.
    EXPECT_EQ(plugin->programName(), "Low band left, high ban");
    plugin->setProgram(0);
    // Program 0 still has its own crossover, so the edit stayed in program 7.
    EXPECT_EQ(plugin->parameterDisplay(kCrossover), "   1978");
    plugin->setProgram(7);
    EXPECT_EQ(plugin->parameterDisplay(kCrossover), "    500");
    EXPECT_EQ(plugin->programName(), "Low band left, high ban");
}

TEST(SplitChorus, SampleRateChangeSelectsProgramZero) {
    auto plugin = openPlugin(kName);
    plugin->setProgram(7);
    plugin->setParameter(kDryWet, 0.0f);
    // Program 7 holds a dry/wet of 0 by now, so reading 1.0 afterwards proves that program 0 is in
    // effect. A test that edits controls must therefore set the sample rate first.
    plugin->setSampleRate(96000.0f);
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->parameter(kDryWet), 1.0f);
    EXPECT_EQ(plugin->parameterDisplay(kDryWet), "   0:100 ");
}

TEST(SplitChorus, FreshInstanceSweepsAtOneHertzUntilTheHostSetsTheRate) {
    const host::AudioBuffers input = testing_support::noise(1, 12000, 31);
    {
        auto plugin = openPlugin(kName);
        // The sweep rate is passed apart from the controls because a fresh instance does not
        // follow its rate control yet: it runs at 1 Hz although 0.25 stands for 0.625 Hz.
        SplitChorusModel model(Controls{}, 1.0f);
        EXPECT_EQ(model.baseDelayA(), 535);
        expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-5, "fresh instance at 1 Hz");
    }
    {
        auto plugin = openPlugin(kName);
        // The model uses 44100 Hz in both halves of this test; what the call changes is the sweep,
        // now 10 * 0.25 * 0.25 = 0.625 Hz. Over 12000 samples that covers about 0.17 of a cycle,
        // against 0.27 at 1 Hz.
        plugin->setSampleRate(44100.0f);
        SplitChorusModel model(Controls{}, rateHz(0.25f));
        expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-5, "program 0 at 0.625 Hz");
    }
}

TEST(SplitChorus, ControlsFollowTheirLaws) {
    // Master and output levels are off 0.5 and the pans off their ends, so gain errors that a
    // factor of 1 or 0 would hide become visible.
    const Controls c{.delayA = 0.3f, .depthA = 0.9f, .delayB = 0.6f, .depthB = 0.4f, .rate = 0.55f,
                     .phaseSep = 0.1f, .crossover = 0.3f, .cutoff = 0.6f, .loCut = 0.15f, .feedBack = 0.8f,
                     .preDelay = 0.22f, .outA = 0.8f, .panA = 0.35f, .outB = 0.3f, .panB = 0.6f, .dryWet = 0.7f,
                     .master = 0.4f};
    const host::AudioBuffers input = testing_support::noise(1, 16000, 32);
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    // 16000 frames in blocks of 333 make 48 full blocks and one of 16, so the plugin's state has
    // to survive uneven block ends while the model runs in one pass.
    expectBlocksNear(renderThrough(*plugin, input, 333), SplitChorusModel(c, rateHz(c.rate)).process(input), 1e-5,
                     "non-factory controls");
}

TEST(SplitChorus, SilenceStopsTheVoicesWhereTheyAre) {
    // Sound, silence, sound. Once a band falls to 1e-8 or below its voice gives exactly
    // zero and its line stands still; when sound returns the line continues from there.
    // The Lo Cut is not stepped through the silent input, so it resumes where it stopped.
    Controls c;
    c.loCut = 0.1f;
    host::AudioBuffers input = testing_support::noise(1, 12000, 33);
    for (int n = 3000; n < 9000; ++n) input.at(0, n) = 0.0f;
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    const host::AudioBuffers out = renderThrough(*plugin, input);
    expectBlocksNear(out, SplitChorusModel(c, rateHz(c.rate)).process(input), 1e-5, "sound, silence, sound");
    // The input is silent from 3000 on, but the low-pass and crossover need time to fall to the
    // threshold, so the check starts at 8000. Feedback 0.5 is a gain of 0, so no repeats keep the
    // voices going. Equality is exact because a stopped voice yields a literal zero.
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 8000; n < 9000; ++n) ASSERT_EQ(out.at(ch, n), 0.0f) << ch << " " << n;
}

TEST(SplitChorus, DryOnlyAddsTheUnfilteredInputToBothSides) {
    const host::AudioBuffers input = testing_support::noise(1, 3000, 34);
    auto plugin = openPlugin(kName);
    plugin->setParameter(kDryWet, 0.0f);
    // With the Lo Cut raised, a dry signal taken after the filter would differ from the input and
    // fail the comparison.
    plugin->setParameter(kLoCut, 0.5f);
    host::AudioBuffers out(2, input.frames());
    out.fill(-0.25f);
    // Accumulating adds to what the buffer holds, so the fill of -0.25 exposes a call that
    // overwrites. Dry and master gains are both exactly 1 here, which is why no tolerance is
    // needed.
    plugin->runBlocks(host::ProcessCall::accumulating, input, out, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < input.frames(); ++n) ASSERT_EQ(out.at(ch, n), -0.25f + input.at(0, n)) << ch << " " << n;
}

TEST(SplitChorus, AfterSuspendThePreDelaysDeliverWhatTheyHeld) {
    Controls c;
    c.preDelay = 0.585f;  // 100 ms
    const host::AudioBuffers sound = testing_support::noise(1, 6000, 35);
    const host::AudioBuffers silence(1, 6000);
    auto plugin = openPlugin(kName);
    apply(*plugin, c);
    EXPECT_EQ(plugin->parameterDisplay(kPreDelay), "  100.00");
    SplitChorusModel model(c, rateHz(c.rate));
    expectBlocksNear(renderThrough(*plugin, sound), model.process(sound), 1e-5, "before suspend");
    plugin->suspend();
    plugin->resume();
    model.suspend();
    const host::AudioBuffers after = renderThrough(*plugin, silence);
    expectBlocksNear(after, model.process(silence), 1e-5, "after suspend");
    // 100 ms are 4410 samples, so that much filtered sound is still held at the suspend. Voice A
    // needs about 535 samples to bring it through its cleared line; sample 2000 lies after that
    // and before the held sound runs out.
    EXPECT_NE(after.at(0, 2000), 0.0f);
}

TEST(SplitChorus, ProcessingContract) {
    testing_support::expectProcessingContract(kName, testing_support::noise(1, 6000, 36), [](host::Plugin& p) {
        apply(p, Controls{.loCut = 0.2f, .feedBack = 0.75f, .preDelay = 0.3f, .panA = 0.3f, .dryWet = 0.6f});
    });
}

TEST(SplitChorus, RunsAtFortyEightKilohertz) {
    const host::AudioBuffers input = testing_support::noise(1, 12000, 37);
    auto plugin = openPlugin(kName);
    plugin->setSampleRate(48000.0f);
    // The model needs the same rate as the plugin, since filters, delays and sweep all depend on
    // it: 12.15 ms are 583.2 samples at 48000 Hz, cut to 583.
    SplitChorusModel model(Controls{}, rateHz(0.25f), 48000.0f);
    EXPECT_EQ(model.baseDelayA(), 583);
    expectBlocksNear(renderThrough(*plugin, input), model.process(input), 1e-5, "48000 Hz");
}

}  // namespace
