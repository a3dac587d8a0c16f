// The multi-effect chain, driven through its loaded library as a host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/support/plugin_fixture.h"

namespace {

using testing_support::openPlugin;

enum : std::int32_t {
    kPhaser, kPhsDep, kPhsFdBk, kPhsRate, kDelay, kDlyFdBk, kDlyCutoff, kDlyLevel,
    kChorus, kChoDly, kChoDepth, kChoRate, kChoFdbk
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

std::vector<float> noiseSignal(int frames, unsigned seed) { return testing_support::noise(1, frames, seed).channel(0); }

std::map<int, float> nonzeroSamples(const std::vector<float>& signal) {
    std::map<int, float> found;
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (signal[i] != 0.0f) found[static_cast<int>(i)] = signal[i];
    return found;
}

// The factory program at 44100 Hz with the chosen sections switched off.
std::unique_ptr<host::Plugin> chain(bool phaser, bool chorus) {
    auto plugin = openPlugin("fxchain");
    plugin->setSampleRate(44100.0f);
    plugin->setParameter(kPhaser, phaser ? 1.0f : 0.0f);
    plugin->setParameter(kChorus, chorus ? 1.0f : 0.0f);
    return plugin;
}

// The echo alone, unfiltered and without feedback.
std::unique_ptr<host::Plugin> plainEcho(float sampleRate, float delay) {
    auto plugin = chain(false, false);
    plugin->setSampleRate(sampleRate);
    plugin->setParameter(kDlyCutoff, 1.0f);
    plugin->setParameter(kDlyFdBk, 0.0f);
    plugin->setParameter(kDelay, delay);
    return plugin;
}

constexpr double kPi = 3.14159265359;

struct Sweep {
    float low;
    float high;
    float multiplier;
};

// The sweep limits and multiplier from their laws.
Sweep sweepFor(double depth, double rate, double sampleRate) {
    const double range = std::pow(2.0, 10.0 * depth);
    return {static_cast<float>(160.0 * kPi / sampleRate), static_cast<float>(range * 160.0 * kPi / sampleRate),
            static_cast<float>(std::pow(range, 10.0 * rate / sampleRate))};
}

// The phaser written from its description: four all-pass stages y = a·(u + y₁) − u₁ with
// a = (1 − c) / (1 + c), feedback from the fourth stage, c multiplied each sample by the
// multiplier on the way up and by its reciprocal on the way down.
class ReferencePhaser {
public:
    void retune(Sweep newSweep) {
        sweep = newSweep;
        if (!started) c = sweep.low;
        started = true;
        step = sweep.multiplier;
    }

    float next(float in, float feedback) {
        const auto x = static_cast<float>(in + static_cast<double>(feedback) * y1[3]);
        float u = x;
        if (std::fabs(x) < 1e-8f) {
            u1.fill(0.0f);
            y1.fill(0.0f);
            u = 0.0f;
        } else {
            const auto a = static_cast<float>((1.0 - c) / (1.0 + c));
            for (std::size_t k = 0; k < 4; ++k) {
                const auto y = static_cast<float>(a * (static_cast<double>(u) + y1[k]) - u1[k]);
                u1[k] = u;
                y1[k] = y;
                u = y;
            }
        }
        if (c >= sweep.high) step = static_cast<float>(1.0 / sweep.multiplier);
        else if (c <= sweep.low) step = sweep.multiplier;
        c = static_cast<float>(static_cast<double>(c) * step);
        return u;
    }

private:
    Sweep sweep{};
    bool started = false;
    float c = 0.0f;
    float step = 1.0f;
    std::array<float, 4> u1{};
    std::array<float, 4> y1{};
};

// The chain's outputs with only the phaser heard (chorus off, echo level 0).
Stereo phaserOnly(ReferencePhaser& phaser, const std::vector<float>& input, float feedback) {
    Stereo out;
    for (float x : input) {
        const float phased = phaser.next(x, feedback);
        const auto sum = static_cast<float>((static_cast<double>(x) + phased) / 2.0);
        const auto difference = static_cast<float>((static_cast<double>(x) - phased) / 2.0);
        out.left.push_back(static_cast<float>(sum / 2.0));
        out.right.push_back(static_cast<float>(difference / 2.0));
    }
    return out;
}

void expectClose(const Stereo& actual, const Stereo& expected, double tolerance, const char* what) {
    ASSERT_EQ(actual.left.size(), expected.left.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < actual.left.size(); ++i) {
        worst = std::max(worst, std::fabs(static_cast<double>(actual.left[i]) - expected.left[i]));
        worst = std::max(worst, std::fabs(static_cast<double>(actual.right[i]) - expected.right[i]));
    }
    EXPECT_LE(worst, tolerance) << what;
}

TEST(FxChainIdentity, RecordAndPrograms) {
    auto plugin = openPlugin("fxchain");
    EXPECT_EQ(plugin->uniqueIdText(), "Kq1e");
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 13);
    EXPECT_EQ(plugin->numPrograms(), 99);
    EXPECT_EQ(plugin->flags(), testing_support::announcedFlags(effFlagsHasClip | effFlagsHasVu | effFlagsCanMono));
    EXPECT_EQ(plugin->dispatch(effGetVu), 0);
    for (std::int32_t program : {0, 1, 98}) {
        plugin->setProgram(program);
        EXPECT_EQ(plugin->programName(), "FX Chain") << program;
    }
    const float factory[] = {1.0f, 0.4f, 0.6f, 0.2f, 0.25f, 0.25f, 0.5f, 0.8f, 1.0f, 0.2f, 0.4f, 0.3f, 0.5f};
    for (std::int32_t i = 0; i < 13; ++i) EXPECT_EQ(plugin->parameter(i), factory[i]) << i;
    EXPECT_EQ(plugin->parameter(13), 0.0f);

    const std::string longName(30, 'c');
    plugin->setProgramName(longName);
    EXPECT_EQ(plugin->programName(), longName.substr(0, 23));
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(FxChainTexts, NamesLabelsAndFactoryDisplays) {
    const struct {
        const char* name;
        const char* label;
        const char* display;
    } rows[] = {
        {"  Phaser ", "  On/Off ", "   On  "},    {"Phs Dep ", "    Amt ", "   40%"},
        {"Phs FdBk ", "    Amt ", "   20%"},     {"Phs Rate ", "    Hz ", "  0.40"},
        {"   Delay ", "    mSec ", "  250.00"},  {"Dly FdBk ", "    Amt ", "   25%"},
        {"Dly Cutoff", "    Hz ", "   2874"},    // 2875 Hz exactly: odd, shown one less
        {" Dly Level ", "    Amt ", "   80%"},   {"Chorus ", "    On/Off ", "   On  "},
        {"Cho Dly ", "    mSec ", "  12.00"},    {"Cho Depth ", "    % ", "   40%"},
        {"Cho Rate", "    Hz ", "  0.90"},       {"Cho Fdbk ", "    Amt ", "   0%"},
    };
    auto plugin = openPlugin("fxchain");
    plugin->setSampleRate(44100.0f);
    for (std::int32_t i = 0; i < 13; ++i) {
        EXPECT_EQ(plugin->parameterName(i), rows[i].name) << i;
        EXPECT_EQ(plugin->parameterLabel(i), rows[i].label) << i;
        EXPECT_EQ(plugin->parameterDisplay(i), rows[i].display) << i;
    }
    EXPECT_EQ(plugin->parameterName(13), "");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(FxChainTexts, DisplaysFollowTheLaws) {
    const struct {
        std::int32_t index;
        float value;
        const char* display;
    } cases[] = {
        {kPhsDep, 0.29f, "   28%"},      {kPhsFdBk, 0.0f, "   -100%"},  {kPhsRate, 1.0f, "  10.00"},
        {kDelay, 1.0f, "  1000.00"},     {kDelay, 0.0f, "  0.00"},     {kDlyCutoff, 1.0f, "    Off  "},
        {kDlyCutoff, 0.0f, "    500"},   {kDlyCutoff, 0.99f, "   9810"}, {kChoDly, 1.0f, "  60.00"},
        {kChoRate, 1.0f, "  10.00"},     {kChoFdbk, 1.0f, "   100%"},  {kPhaser, 0.001f, "   On  "},
        {kChorus, 0.5f, "   On  "},
    };
    auto plugin = openPlugin("fxchain");
    for (const auto& c : cases) {
        plugin->setParameter(c.index, c.value);
        EXPECT_EQ(plugin->parameterDisplay(c.index), c.display) << c.index << " at " << c.value;
    }
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(FxChainSections, OffLocksThePhaserParameters) {
    auto plugin = chain(true, true);
    plugin->setParameter(kPhaser, 0.0f);
    EXPECT_EQ(plugin->parameterDisplay(kPhaser), "  Off  ");
    for (std::int32_t i : {kPhsDep, kPhsFdBk, kPhsRate}) {
        plugin->setParameter(i, 0.9f);
        EXPECT_EQ(plugin->parameter(i), i == kPhsDep ? 0.4f : i == kPhsFdBk ? 0.6f : 0.2f) << i;
        EXPECT_EQ(plugin->parameterDisplay(i), "  Off  ") << i;
    }
    EXPECT_EQ(plugin->parameterDisplay(kChoDly), "  12.00");  // the chorus is not locked
    plugin->setParameter(kPhaser, 1.0f);
    EXPECT_EQ(plugin->parameterDisplay(kPhsDep), "   40%");
    EXPECT_EQ(plugin->parameterDisplay(kPhsFdBk), "   20%");
    EXPECT_EQ(plugin->parameterDisplay(kPhsRate), "  0.40");
    plugin->setProgram(0);  // nothing was stored in the program while the section was off
    EXPECT_EQ(plugin->parameter(kPhsDep), 0.4f);
    plugin->setParameter(kPhsDep, 0.9f);  // on again: stored
    EXPECT_EQ(plugin->parameter(kPhsDep), 0.9f);
}

TEST(FxChainSections, ProgramWithItsChorusOffKeepsTheEarlierChorusSettings) {
    auto plugin = chain(true, true);
    plugin->setProgram(1);
    plugin->setParameter(kChoDly, 0.5f);
    plugin->setParameter(kChoRate, 0.7f);
    plugin->setParameter(kChorus, 0.0f);  // program 1: chorus off, its own chorus values 0.5 and 0.7

    plugin->setProgram(0);
    EXPECT_EQ(plugin->parameter(kChoDly), 0.2f);
    plugin->setProgram(1);
    EXPECT_EQ(plugin->parameter(kChorus), 0.0f);
    EXPECT_EQ(plugin->parameter(kChoDly), 0.2f);
    EXPECT_EQ(plugin->parameter(kChoRate), 0.3f);
    EXPECT_EQ(plugin->parameterDisplay(kChoDly), "  Off  ");

    plugin->setParameter(kChorus, 1.0f);
    EXPECT_EQ(plugin->parameterDisplay(kChoDly), "  12.00");
    plugin->setProgram(1);  // the switch comes first, so program 1's own values now apply
    EXPECT_EQ(plugin->parameter(kChoDly), 0.5f);
    EXPECT_EQ(plugin->parameter(kChoRate), 0.7f);
}

TEST(FxChainSections, FirstBuildSelectsProgramZeroAfterARateChange) {
    // Until the host sets a rate, the echo runs at 50 samples; setting one selects program 0,
    // which brings the program's 250 ms.
    auto plugin = openPlugin("fxchain");
    plugin->setProgram(5);
    plugin->setProgram(0);
    plugin->setSampleRate(44100.0f);
    plugin->setProgram(5);
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 0);

    auto fresh = openPlugin("fxchain");
    fresh->setParameter(kPhaser, 0.0f);
    fresh->setParameter(kChorus, 0.0f);
    fresh->setParameter(kDlyCutoff, 1.0f);
    fresh->setParameter(kDlyFdBk, 0.0f);
    EXPECT_EQ(nonzeroSamples(render(*fresh, unitImpulse(200)).left), (std::map<int, float>{{0, 0.5f}, {50, 0.4f}}));
    fresh->setSampleRate(44100.0f);
    const Stereo out = render(*fresh, unitImpulse(12000));
    EXPECT_EQ(nonzeroSamples(out.left), (std::map<int, float>{{0, 0.5f}, {11025, 0.4f}}));
}

TEST(FxChainEcho, BothSectionsOffGiveInputPlusAndMinusEcho) {
    const struct {
        float sampleRate;
        float delay;
        int samples;
    } cases[] = {
        {44100.0f, 0.25f, 11025},
        {44100.0f, 0.0f, 1},      // never below one sample
        {96000.0f, 1.0f, 96000},  // longer than the line's 65536 samples: it grows
        {65536.0f, 1.0f, 65536},  // exactly the line's length
    };
    for (const auto& c : cases) {
        auto plugin = plainEcho(c.sampleRate, c.delay);
        const Stereo out = render(*plugin, unitImpulse(c.samples + 100));
        // (in + level·echo) / 2 and (in − level·echo) / 2 with level 0.8.
        EXPECT_EQ(nonzeroSamples(out.left), (std::map<int, float>{{0, 0.5f}, {c.samples, 0.4f}})) << c.sampleRate;
        EXPECT_EQ(nonzeroSamples(out.right), (std::map<int, float>{{0, 0.5f}, {c.samples, -0.4f}})) << c.sampleRate;
    }
}

TEST(FxChainEcho, FeedbackTakesThePreviousEchoSample) {
    // The loop input adds the echo read one sample earlier, so echoes follow at n, 2n + 1, 3n + 2.
    auto plugin = plainEcho(1000.0f, 0.1f);  // 100 samples
    plugin->setParameter(kDlyFdBk, 0.5f);
    const Stereo out = render(*plugin, unitImpulse(330));
    EXPECT_EQ(nonzeroSamples(out.left), (std::map<int, float>{{0, 0.5f}, {100, 0.4f}, {201, 0.2f}, {302, 0.1f}}));
}

TEST(FxChainEcho, CutoffIsTwoOnePoleStagesInTheLoop) {
    auto plugin = plainEcho(44100.0f, 0.25f);
    plugin->setParameter(kDlyCutoff, 0.5f);  // 2875 Hz
    const Stereo out = render(*plugin, unitImpulse(11025 + 100));
    const double a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * 2875.0 / 44100.0));
    const double b = static_cast<float>(1.0 - a);
    for (int n = 1; n < 11025; ++n) ASSERT_EQ(out.left[static_cast<std::size_t>(n)], 0.0f) << n;
    for (int n = 0; n < 60; ++n)
        EXPECT_NEAR(out.left[static_cast<std::size_t>(11025 + n)], 0.4 * a * a * (n + 1) * std::pow(b, n), 1e-7) << n;
}

TEST(FxChainChorus, BothOutputsComeFromTheFirstSignal) {
    // Without sweep and feedback the chorus is a plain delay of its base delay (12 ms: 529
    // samples) on L = input / 2; the outputs are chorus + L and chorus − L.
    auto plugin = chain(false, true);
    plugin->setParameter(kDlyLevel, 0.0f);
    plugin->setParameter(kChoDepth, 0.0f);
    const std::vector<float> input = noiseSignal(2000, 12);
    const Stereo out = render(*plugin, input);
    for (std::size_t n = 0; n < input.size(); ++n) {
        const float chorus = n < 529 ? 0.0f : input[n - 529] * 0.5f;
        ASSERT_EQ(out.left[n], chorus + input[n] * 0.5f) << n;
        ASSERT_EQ(out.right[n], chorus - input[n] * 0.5f) << n;
    }
}

// The triangle the chorus sweeps with, read at a table position: 32768 entries per cycle,
// rising from 0 through +1 and −1 back to 0, linearly interpolated between entries.
float triangleAt(double position) {
    constexpr double kLength = 32768.0;
    const auto entry = [&](double i) {
        const double u = std::fmod(4.0 * i / kLength + 1.0, 4.0);
        return static_cast<float>(u < 2.0 ? u - 1.0 : 3.0 - u);
    };
    const double whole = std::floor(position);
    const double fraction = position - whole;
    const double i = std::fmod(whole, kLength);
    return static_cast<float>((1.0 - fraction) * entry(i) + fraction * entry(i + 1.0));
}

// The chorus written from its description, on L = input / 2 (phaser off, echo level 0):
// the base delay swept by depth × triangle, read between two samples, with feedback.
Stereo sweptChorus(const std::vector<float>& input, double rateHz, int baseDelay, float depthSamples,
                   float feedback) {
    const float samplePeriod = 1.0f / 44100.0f;
    const double step = rateHz * static_cast<double>(samplePeriod) * 32768.0;
    std::vector<float> line(8192, 0.0f);
    int write = 0;
    double position = 0.0;
    float chorus = 0.0f;
    Stereo out;
    for (float x : input) {
        const auto l = static_cast<float>(x / 2.0);
        const auto d = static_cast<float>(baseDelay + depthSamples * static_cast<double>(triangleAt(position)));
        position += step;
        const auto whole = static_cast<float>(std::nearbyint(static_cast<double>(d) - 0.5));
        const double fraction = static_cast<double>(d) - whole;
        const auto xc = static_cast<float>(l + static_cast<double>(feedback) * chorus);
        const int newer = (write - static_cast<int>(whole)) & 8191;
        line[static_cast<std::size_t>(write)] = xc;
        chorus = static_cast<float>((1.0 - fraction) * line[static_cast<std::size_t>(newer)] +
                                    fraction * line[static_cast<std::size_t>((newer - 1) & 8191)]);
        write = (write + 1) & 8191;
        out.left.push_back(chorus + xc);
        out.right.push_back(chorus - xc);
    }
    return out;
}

TEST(FxChainChorus, SweepsTheBaseDelayWithATriangle) {
    // 12 ms (529 samples) swept by 40 % of it, feedback gain 0.5. A fresh instance sweeps at
    // 1 Hz until a program is selected again; the rate change selects program 0 and its
    // 0.9 Hz.
    std::vector<float> input;  // never near silence, so the line always moves on
    for (int i = 0; i < 44100; ++i) input.push_back(static_cast<float>(0.3 + 0.2 * std::sin(i * 0.01)));
    for (const bool rateSet : {false, true}) {
        auto plugin = openPlugin("fxchain");
        if (rateSet) plugin->setSampleRate(44100.0f);
        plugin->setParameter(kPhaser, 0.0f);
        plugin->setParameter(kDlyLevel, 0.0f);
        plugin->setParameter(kChoFdbk, 0.75f);
        const double rateHz = rateSet ? static_cast<float>(10.0 * 0.3f * 0.3f) : 1.0;
        const auto depth = static_cast<float>(0.4f * 529.0);
        expectClose(render(*plugin, input), sweptChorus(input, rateHz, 529, depth, 0.5f), 1e-6,
                    rateSet ? "after a rate change" : "fresh instance");
    }
}

TEST(FxChainChorus, NearSilenceHoldsTheLineStill) {
    // A loop input of 1e-8 or less leaves the line untouched and the chorus output at 0:
    // after an impulse and silence, the impulse never comes out of the line.
    auto plugin = chain(false, true);
    plugin->setParameter(kDlyLevel, 0.0f);
    plugin->setParameter(kChoDepth, 0.0f);
    const Stereo out = render(*plugin, unitImpulse(2000));
    EXPECT_EQ(nonzeroSamples(out.left), (std::map<int, float>{{0, 0.5f}}));
    EXPECT_EQ(nonzeroSamples(out.right), (std::map<int, float>{{0, -0.5f}}));
}

TEST(FxChainChorus, DeepSweepAtHighRatesDoesNotWrapAroundTheLine) {
    // 60 ms at 96 kHz swept by its full depth reaches 11520 samples, more than the 8192 the
    // line holds at the common rates. The swept signal must stay smooth throughout.
    auto plugin = chain(false, true);
    plugin->setSampleRate(96000.0f);
    plugin->setParameter(kPhaser, 0.0f);
    plugin->setParameter(kDlyLevel, 0.0f);
    plugin->setParameter(kChoDly, 1.0f);
    plugin->setParameter(kChoDepth, 1.0f);
    std::vector<float> input;  // a slow wave that never comes near silence
    for (int i = 0; i < 3 * 96000; ++i) input.push_back(static_cast<float>(0.5 + 0.4 * std::sin(i * 2.0 * kPi * 5.0 / 96000.0)));
    const Stereo out = render(*plugin, input, 4096);
    double largestStep = 0.0;
    for (std::size_t i = 12000; i < out.left.size(); ++i) {
        const double chorus = (static_cast<double>(out.left[i]) + out.right[i]) / 2.0;
        const double before = (static_cast<double>(out.left[i - 1]) + out.right[i - 1]) / 2.0;
        largestStep = std::max(largestStep, std::fabs(chorus - before));
    }
    EXPECT_LT(largestStep, 0.001);
}

TEST(FxChainPhaser, FactorySweepConstantsShapeTheOutput) {
    const Sweep sweep = sweepFor(0.4f, 0.2f, 44100.0);
    EXPECT_NEAR(sweep.low, 0.0113981, 1e-7);
    EXPECT_NEAR(sweep.high, 0.1823691, 1e-7);
    EXPECT_NEAR(sweep.multiplier, 1.0001257, 1e-7);

    // Phaser heard alone: the chorus off, the echo level 0.
    auto plugin = chain(true, false);
    plugin->setParameter(kDlyLevel, 0.0f);
    const std::vector<float> input = noiseSignal(60000, 21);  // up to high at 0.5 s, down again by 1 s
    ReferencePhaser reference;
    reference.retune(sweep);
    expectClose(render(*plugin, input), phaserOnly(reference, input, 0.2f), 1e-6, "factory sweep");
}

TEST(FxChainPhaser, SweepIsRecomputedInTheBlockAfterAnyParameterChange) {
    // Each change restarts the sweep upward from where it is, with the constants of the
    // live values; a change of an echo parameter counts too.
    auto plugin = chain(true, false);
    plugin->setParameter(kDlyLevel, 0.0f);
    ReferencePhaser reference;
    reference.retune(sweepFor(0.4f, 0.2f, 44100.0));

    const std::vector<float> first = noiseSignal(30000, 1);  // past the top, on the way down
    expectClose(render(*plugin, first), phaserOnly(reference, first, 0.2f), 1e-6, "before any change");

    plugin->setParameter(kDlyFdBk, 0.25f);
    reference.retune(sweepFor(0.4f, 0.2f, 44100.0));
    const std::vector<float> second = noiseSignal(10000, 2);
    expectClose(render(*plugin, second), phaserOnly(reference, second, 0.2f), 1e-6, "after an echo change");

    plugin->setParameter(kPhsDep, 0.7f);
    plugin->setParameter(kPhsRate, 0.5f);
    reference.retune(sweepFor(0.7f, 0.5f, 44100.0));
    const std::vector<float> third = noiseSignal(30000, 3);
    expectClose(render(*plugin, third), phaserOnly(reference, third, 0.2f), 1e-6, "after a sweep change");
}

TEST(FxChainState, SuspendStartsEveryLoopAndTheSweepAfresh) {
    // With the chorus off (its oscillator runs on across suspend), a suspended chain
    // continues exactly like a fresh one: loops empty, the sweep back at its low end.
    const auto setUp = [] {
        auto plugin = chain(true, false);
        plugin->setParameter(kDelay, 0.05f);
        plugin->setParameter(kDlyFdBk, 0.7f);
        return plugin;
    };
    auto used = setUp();
    render(*used, noiseSignal(30000, 4));
    used->suspend();
    used->resume();
    auto fresh = setUp();
    const std::vector<float> input = noiseSignal(30000, 5);
    const Stereo afterSuspend = render(*used, input);
    const Stereo fromFresh = render(*fresh, input);
    EXPECT_EQ(afterSuspend.left, fromFresh.left);
    EXPECT_EQ(afterSuspend.right, fromFresh.right);
}

TEST(FxChainSilence, PhaserStateFlushesToExactZeros) {
    auto plugin = chain(true, false);
    plugin->setParameter(kDlyLevel, 0.0f);
    plugin->setParameter(kDlyFdBk, 0.0f);
    std::vector<float> input(5 * 44100, 0.0f);
    const std::vector<float> burst = noiseSignal(2000, 6);
    std::copy(burst.begin(), burst.end(), input.begin());
    const Stereo out = render(*plugin, input, 4096);
    for (const std::vector<float>* side : {&out.left, &out.right}) {
        EXPECT_TRUE(std::none_of(side->begin(), side->end(), [](float v) { return std::fpclassify(v) == FP_SUBNORMAL; }));
        EXPECT_TRUE(std::all_of(side->end() - 44100, side->end(), [](float v) { return v == 0.0f; }));
    }
}

TEST(FxChainSilence, ChorusOutputBecomesExactZero) {
    // The factory program: once the echoes have died below 1e-8 the chorus line is left
    // alone and its output is exactly 0, so the outputs are +xc and −xc.
    auto plugin = chain(true, true);
    std::vector<float> input(8 * 44100, 0.0f);
    const std::vector<float> burst = noiseSignal(4000, 8);
    std::copy(burst.begin(), burst.end(), input.begin());
    const Stereo out = render(*plugin, input, 4096);
    for (std::size_t i = out.left.size() - 44100; i < out.left.size(); ++i) {
        ASSERT_EQ(out.left[i], -out.right[i]) << i;
        ASSERT_LE(std::fabs(out.left[i]), 1e-8f) << i;
    }
}

TEST(FxChainContract, ProcessingContract) {
    const std::vector<float> signal = noiseSignal(20000, 9);
    host::AudioBuffers input(1, 20000);
    input.channel(0) = signal;
    const auto full = [](host::Plugin& p) {
        p.setSampleRate(44100.0f);
        p.setParameter(kDelay, 0.05f);
        p.setParameter(kDlyFdBk, 0.6f);
        p.setParameter(kPhsFdBk, 0.9f);
        p.setParameter(kPhsRate, 0.6f);
        p.setParameter(kChoDepth, 0.8f);
        p.setParameter(kChoFdbk, 0.8f);
    };
    testing_support::expectProcessingContract("fxchain", input, full);
    testing_support::expectProcessingContract("fxchain", input, [&](host::Plugin& p) {
        full(p);
        p.setParameter(kPhaser, 0.0f);
        p.setParameter(kDlyCutoff, 1.0f);
    });
    testing_support::expectProcessingContract("fxchain", input, [&](host::Plugin& p) {
        full(p);
        p.setParameter(kChorus, 0.0f);
    });
    testing_support::expectProcessingContract("fxchain", input);  // as constructed
}

TEST(FxChainRobustness, WildValuesAndRatesStaySafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> signal = noiseSignal(3000, 10);
    for (float rate : {44100.0f, 1e9f}) {
        for (float wild : {nan, inf, -inf, 1e30f, -1e30f, 2.0f, -1.0f}) {
            auto plugin = openPlugin("fxchain");
            plugin->setSampleRate(rate);
            for (std::int32_t i = 0; i < 13; ++i) plugin->setParameter(i, wild);
            for (std::int32_t i = 0; i < 13; ++i) EXPECT_LE(plugin->parameterDisplay(i).size(), 23u) << i;
            render(*plugin, signal);
            EXPECT_EQ(plugin->textOverruns(), 0);
        }
    }
}

}  // namespace
