// The reverb driven through its loaded library, as a host drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/plugin_fixture.h"
#include "tests/support/signal_checks.h"

namespace {

using testing_support::openPlugin;

enum : int { kSize, kRevT, kLpCut, kHpDamp, kLpDamp, kErLevel, kErSpread, kDensity, kDiffusion, kSwirl, kSpace };

// Runs a mono signal through the instance with the accumulating call into
// outputs that start at the given value.
host::AudioBuffers runThrough(host::Plugin& plugin, const std::vector<float>& signal, float outputStart = 0.0f) {
    host::AudioBuffers input(1, static_cast<int>(signal.size()));
    input.channel(0) = signal;
    host::AudioBuffers output(2, input.frames());
    output.fill(outputStart);
    plugin.runBlocks(host::ProcessCall::accumulating, input, output, 512);
    return output;
}

std::vector<float> impulseSignal(int frames) { return testing_support::impulse(1, frames).channel(0); }
std::vector<float> noiseSignal(int frames, unsigned seed = 9) {
    return testing_support::noise(1, frames, seed).channel(0);
}

// Settings under which the network is easy to follow: the input filter off, the
// swept delay standing at its centre, and combs that pass their input once
// (RevT 0) with loop filters so slight that they leave a pulse a pulse.
void openNetwork(host::Plugin& plugin, float sampleRate = 44100.0f) {
    plugin.setSampleRate(sampleRate);
    plugin.setParameter(kLpCut, 1.0f);
    plugin.setParameter(kSwirl, 0.0f);
    plugin.setParameter(kRevT, 0.0f);
    plugin.setParameter(kHpDamp, 0.0f);
    plugin.setParameter(kLpDamp, 0.0f);
}

// The default lengths at 44100 Hz, in samples.
const std::vector<int> kCombLengths{3527, 3761, 3989, 4201, 4409, 4637, 4861, 5077};
const std::vector<int> kTapLengths{885, 1568, 1724, 1834, 3098, 3527};
const double kTapGains[] = {0.9, 0.818, 0.635, 0.719, 0.267, 0.242};

// One comb as seen from outside: its delay, and what a unit pulse at its input
// gives from then on.
struct CombModel {
    int length;
    std::vector<double> response;
};

std::vector<CombModel> pulseCombs(const std::vector<int>& lengths) {
    std::vector<CombModel> combs;
    for (int length : lengths) combs.push_back({length, {1.0}});
    return combs;
}

// The comb mix: the early reflections er plus the combs run on input + er,
// group B (combs 4 to 7) weighted by Density, all scaled by 0.125.
std::vector<double> combMix(const std::vector<double>& input, const std::vector<double>& er,
                            const std::vector<CombModel>& combs, double density = 0.8f) {
    std::vector<double> mix = er;
    for (std::size_t i = 0; i < combs.size(); ++i) {
        const double weight = i < 4 ? 1.0 : density;
        for (std::size_t t = 0; t < input.size(); ++t) {
            const double x = input[t] + er[t];
            if (x == 0.0) continue;
            for (std::size_t j = 0; j < combs[i].response.size(); ++j) {
                const std::size_t at = t + combs[i].length + j;
                if (at < mix.size()) mix[at] += weight * combs[i].response[j] * x;
            }
        }
    }
    for (double& m : mix) m *= 0.125;
    return mix;
}

// The diffuser as the network runs it: u = x + a·(what the delay gave one
// sample earlier); out = (1 − a²)·(what the delay gives now) − a·x.
std::vector<double> diffuser(const std::vector<double>& x, int length, double a) {
    std::vector<double> u(x.size()), y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        const auto delayed = [&](std::size_t back) { return n >= back ? u[n - back] : 0.0; };
        u[n] = x[n] + a * delayed(static_cast<std::size_t>(length) + 1);
        y[n] = (1.0 - a * a) * delayed(static_cast<std::size_t>(length)) - a * x[n];
    }
    return y;
}

// After the mix: the swept delay at its centre (400 samples from 30000 Hz on,
// 200 below), then the left diffuser and the right one, inverted. Defaults:
// Diffusion 0.8 and Space 0.85 at 44100 Hz.
struct Diffusers {
    int centre = 400;
    int leftLength = 264;
    double leftA = 0.72f;
    int rightLength = 152;
    double rightA = 0.736f;
};

void expectOutputs(const host::AudioBuffers& output, const std::vector<double>& mix, const Diffusers& d = {}) {
    std::vector<double> swirled(mix.size(), 0.0);
    for (std::size_t n = static_cast<std::size_t>(d.centre); n < mix.size(); ++n) swirled[n] = mix[n - d.centre];
    const std::vector<double> left = diffuser(swirled, d.leftLength, d.leftA);
    const std::vector<double> right = diffuser(swirled, d.rightLength, d.rightA);
    for (int n = 0; n < output.frames(); ++n) {
        ASSERT_NEAR(output.at(0, n), left[n], 1e-6) << "left sample " << n;
        ASSERT_NEAR(output.at(1, n), -right[n], 1e-6) << "right sample " << n;
    }
}

std::vector<double> widened(const std::vector<float>& signal) { return {signal.begin(), signal.end()}; }

// Early reflections of a unit impulse: the taps' pulses, each shifted by offset.
std::vector<double> reflections(int frames, const std::vector<int>& taps, double level, int offset = 0) {
    std::vector<double> er(static_cast<std::size_t>(frames), 0.0);
    for (std::size_t k = 0; k < taps.size(); ++k)
        er[static_cast<std::size_t>(taps[k] + offset)] += level * kTapGains[k];
    return er;
}

TEST(ReverbIdentity, RecordDescribesAMonoInStereoOutEffect) {
    auto plugin = openPlugin("ambience");
    EXPECT_EQ(plugin->uniqueIdText(), "Kq2c");
    EXPECT_EQ(plugin->numInputs(), 1);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 11);
    EXPECT_EQ(plugin->numPrograms(), 32);
    EXPECT_EQ(plugin->flags(), testing_support::announcedFlags(effFlagsCanMono));
    EXPECT_EQ(plugin->record()->version, 1);
}

TEST(ReverbTexts, NamesLabelsAndDefaultDisplays) {
    const struct {
        const char* name;
        const char* label;
        const char* display;
        float value;
    } rows[] = {
        {"    Size  ", "   Feet ", "  80.00", 0.4f},  {" RevT ", " Secs  ", "  4.90", 0.33f},
        {" LP Cut ", "    Hz", "   2104", 0.45f},    {" HpDamp ", "    % ", "   44%", 0.45f},
        {" LpDamp ", "    % ", "   5%", 0.05f},      {" ER Level ", "   Hz", "   20%", 0.2f},
        {" ER Spread ", "  mSec ", "  80.00", 0.8f}, {" Density  ", "    % ", "   80%", 0.8f},
        {" Diffusion ", "    %  ", "   80%", 0.8f},  {" Swirl ", "    % ", "   10%", 0.1f},
        {" Space ", "    % ", "   85%", 0.85f},
    };
    auto plugin = openPlugin("ambience");
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plugin->parameterName(i), rows[i].name);
        EXPECT_EQ(plugin->parameterLabel(i), rows[i].label);
        EXPECT_EQ(plugin->parameterDisplay(i), rows[i].display);
        EXPECT_EQ(plugin->parameter(i), rows[i].value);
    }
    EXPECT_EQ(plugin->programName(), "Nice Hall");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(ReverbTexts, DisplaysFollowTheLaws) {
    const struct {
        int index;
        float value;
        const char* display;
    } rows[] = {
        {kLpCut, 1.0f, "    Off  "},  {kLpCut, 0.0f, "    100"},   {kLpCut, 0.9999f, "   9998"},
        {kRevT, 1.0f, "  45.00"},     {kRevT, 0.0f, "  0.00"},     {kSize, 1.0f, "  200.00"},
        {kSize, 0.0f, "  0.00"},      {kErSpread, 1.0f, "  100.00"}, {kSpace, 0.29f, "   28%"},
        {kSize, std::numeric_limits<float>::quiet_NaN(), " Huge!  "}, {kLpCut, -1.0f, "    Off  "},
    };
    auto plugin = openPlugin("ambience");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        SCOPED_TRACE(row.value);
        plugin->setParameter(row.index, row.value);
        EXPECT_EQ(plugin->parameterDisplay(row.index), row.display);
    }
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(ReverbTexts, IndicesOutsideTheTable) {
    auto plugin = openPlugin("ambience");
    plugin->setParameter(11, 0.9f);
    EXPECT_EQ(plugin->parameter(11), 0.0f);
    EXPECT_EQ(plugin->parameter(-1), 0.0f);
    for (int opcode : {effGetParamName, effGetParamDisplay}) {
        char text[32];
        std::strcpy(text, "untouched");
        plugin->dispatch(opcode, 11, 0, text);
        EXPECT_STREQ(text, "untouched");
    }
    EXPECT_EQ(plugin->parameterLabel(11), "    % ");
    EXPECT_EQ(plugin->parameterLabel(-5), "    % ");
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(ReverbPrograms, EachProgramKeepsItsOwnValuesAndName) {
    auto plugin = openPlugin("ambience");
    plugin->setProgram(31);
    plugin->setParameter(kDensity, 0.25f);
    plugin->setProgramName("Cathedral with a very long name");
    plugin->setProgram(1);
    EXPECT_EQ(plugin->parameter(kDensity), 0.8f);
    EXPECT_EQ(plugin->programName(), "Nice Hall");
    plugin->setProgram(31);
    EXPECT_EQ(plugin->parameter(kDensity), 0.25f);
    EXPECT_EQ(plugin->programName(), "Cathedral with a very l");  // 23 characters
    plugin->setProgram(-1);
    EXPECT_EQ(plugin->program(), 31);
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST(ReverbPrograms, SampleRateChangeSelectsProgramZero) {
    auto plugin = openPlugin("ambience");
    plugin->setParameter(kSize, 0.7f);
    plugin->setProgram(5);
    plugin->setParameter(kSize, 0.1f);
    plugin->setSampleRate(48000.0f);
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->parameter(kSize), 0.7f);
    EXPECT_EQ(plugin->parameterDisplay(kSize), "  140.00");
}

// Every pulse of the impulse response lands where the default comb, tap and
// all-pass lengths put it, with the default mix weights and coefficients.
TEST(ReverbNetwork, DefaultLengthsAt44100) {
    const int frames = 12000;
    auto plugin = openPlugin("ambience");
    openNetwork(*plugin);
    const host::AudioBuffers output = runThrough(*plugin, impulseSignal(frames));
    const std::vector<double> er = reflections(frames, kTapLengths, 0.2f);
    expectOutputs(output, combMix(widened(impulseSignal(frames)), er, pulseCombs(kCombLengths)));
    EXPECT_EQ(output.at(0, 1284), 0.0f);  // nothing before the first reflection
    EXPECT_NE(output.at(0, 1285), 0.0f);
}

TEST(ReverbNetwork, ReflectionsWithoutSpreadAreTheInputScaled) {
    const int frames = 9000;
    auto plugin = openPlugin("ambience");
    openNetwork(*plugin);
    plugin->setParameter(kErSpread, 0.0f);
    plugin->setParameter(kErLevel, 0.5f);
    const host::AudioBuffers output = runThrough(*plugin, impulseSignal(frames));
    const std::vector<double> er = reflections(frames, std::vector<int>(6, 0), 0.5);  // 0.5 × 3.581 at 0
    expectOutputs(output, combMix(widened(impulseSignal(frames)), er, pulseCombs(kCombLengths)));
}

// While ER Level is off the taps stand still; turned on again they play on
// from where they stopped.
TEST(ReverbNetwork, SilencedReflectionsFreezeAndReplay) {
    const int pauseStart = 100, pause = 10000, frames = 20000;
    auto plugin = openPlugin("ambience");
    openNetwork(*plugin);
    plugin->setParameter(kErLevel, 1.0f);
    const std::vector<float> input = impulseSignal(frames);
    host::AudioBuffers output(2, frames);
    host::AudioBuffers in(1, frames);
    in.channel(0) = input;
    plugin->process(in.pointers(0), output.pointers(0), pauseStart);
    plugin->setParameter(kErLevel, 0.0f);
    plugin->process(in.pointers(pauseStart), output.pointers(pauseStart), pause);
    plugin->setParameter(kErLevel, 1.0f);
    plugin->process(in.pointers(pauseStart + pause), output.pointers(pauseStart + pause), frames - pause - pauseStart);
    const std::vector<double> er = reflections(frames, kTapLengths, 1.0, pause);
    expectOutputs(output, combMix(widened(input), er, pulseCombs(kCombLengths)));
}

// LpDamp at 1.0 cancels the feedback of every comb, whatever the decay time; a
// pulse then leaves each comb as 1, kA − 1, −kA, kA growing by a fixed step
// from comb to comb: v·0.3/8 at 44100 Hz, v·0.5/8 below 23000 Hz. kA is held
// below 1.
TEST(ReverbNetwork, LoopFiltersAndTheHighDampingSpread) {
    const struct {
        float sampleRate;
        float hpDamp;
        double spread;
        Diffusers diffusers;
    } rows[] = {
        {44100.0f, 0.45f, 0.3, {}},
        {22050.0f, 0.45f, 0.5, {200, 132, 0.72f, 76, 0.736f}},
        {44100.0f, 1.0f, 0.3, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sampleRate);
        SCOPED_TRACE(row.hpDamp);
        const int frames = 3000;
        auto plugin = openPlugin("ambience");
        openNetwork(*plugin, row.sampleRate);
        plugin->setParameter(kSize, 0.0f);  // every comb 3 samples long
        plugin->setParameter(kErLevel, 0.0f);
        plugin->setParameter(kLpDamp, 1.0f);
        plugin->setParameter(kHpDamp, row.hpDamp);
        plugin->setParameter(kRevT, 0.33f);
        std::vector<CombModel> combs;
        for (int i = 0; i < 8; ++i) {
            const double v = row.hpDamp;
            const double k = std::fmin(v + i * (v * row.spread / 8.0), 0.99999f);
            const double kA = static_cast<float>(k);
            combs.push_back({3, {1.0, kA - 1.0, -kA}});
        }
        const host::AudioBuffers output = runThrough(*plugin, impulseSignal(frames));
        const std::vector<double> none(frames, 0.0);
        expectOutputs(output, combMix(widened(impulseSignal(frames)), none, combs), row.diffusers);
    }
}

// Size 0: every comb is 3 samples long and its feedback 1 − (kA + kB); the
// loop takes one sample more than the delay, so the pulses come 4 apart. A
// Size below 0 from a host makes the decay gain exceed 1: the feedback is then
// held at 0.999.
TEST(ReverbNetwork, ShortestCombsRing) {
    const struct {
        float size;
        float feedback;
    } rows[] = {
        {0.0f, static_cast<float>(1.0 - (static_cast<double>(0.00001f) + 0.00001f))},
        {-0.1f, 0.999f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        const int frames = 6000;
        auto plugin = openPlugin("ambience");
        openNetwork(*plugin);
        plugin->setParameter(kRevT, 0.33f);
        plugin->setParameter(kErLevel, 0.0f);
        plugin->setParameter(kSize, row.size);
        std::vector<double> train(frames, 0.0);
        float amplitude = 1.0f;
        for (int t = 0; t < frames; t += 4) {
            train[static_cast<std::size_t>(t)] = amplitude;
            amplitude *= row.feedback;
        }
        std::vector<CombModel> combs(8, CombModel{3, train});
        const host::AudioBuffers output = runThrough(*plugin, impulseSignal(frames));
        const std::vector<double> none(frames, 0.0);
        expectOutputs(output, combMix(widened(impulseSignal(frames)), none, combs));
    }
}

TEST(ReverbStereo, RightIsTheNegatedLeftWithoutSpaceAndDiffusion) {
    auto plugin = openPlugin("ambience");
    plugin->setParameter(kSpace, 0.0f);
    plugin->setParameter(kDiffusion, 0.0f);
    const host::AudioBuffers output = runThrough(*plugin, noiseSignal(20000));
    double energy = 0.0;
    for (int n = 0; n < output.frames(); ++n) {
        ASSERT_EQ(output.at(1, n), -output.at(0, n)) << n;
        energy += output.at(0, n) * output.at(0, n);
    }
    EXPECT_GT(energy, 1.0);
}

TEST(ReverbStereo, WetOnly) {
    auto plugin = openPlugin("ambience");
    const host::AudioBuffers output = runThrough(*plugin, noiseSignal(1300));
    // The shortest path, the first tap and the swirl centre, is 1285 samples long.
    for (int n = 0; n < 1285; ++n) {
        ASSERT_EQ(output.at(0, n), 0.0f) << n;
        ASSERT_EQ(output.at(1, n), 0.0f) << n;
    }
    EXPECT_NE(output.at(0, 1290), 0.0f);
}

TEST(ReverbSilence, TailsEndInExactZerosAndTheOutputsKeepWhatTheyHeld) {
    auto plugin = openPlugin("ambience");
    plugin->setSampleRate(44100.0f);
    std::vector<float> signal = noiseSignal(44100);
    signal.resize(44100 * 20, 0.0f);
    const host::AudioBuffers output = runThrough(*plugin, signal, 0.25f);
    const int lastSeconds = 44100 * 2;
    for (int n = output.frames() - lastSeconds; n < output.frames(); ++n) {
        ASSERT_EQ(output.at(0, n), 0.25f) << n;
        ASSERT_EQ(output.at(1, n), 0.25f) << n;
    }
    EXPECT_NE(output.at(0, 44100 * 2), 0.25f);
}

TEST(ReverbSuspend, ClearsTheSignalButNotTheSweep) {
    const std::vector<float> signal = noiseSignal(6000, 2);
    auto suspended = openPlugin("ambience");
    runThrough(*suspended, noiseSignal(10000, 3));
    suspended->suspend();
    suspended->resume();
    const host::AudioBuffers afterSuspend = runThrough(*suspended, signal);

    // A fresh instance that has swept through the same 10000 samples of silence.
    auto swept = openPlugin("ambience");
    runThrough(*swept, std::vector<float>(10000, 0.0f));
    EXPECT_TRUE(runThrough(*swept, signal) == afterSuspend);
    auto fresh = openPlugin("ambience");
    EXPECT_FALSE(runThrough(*fresh, signal) == afterSuspend);
}

// Beyond the prime table (at Size 1.0 above about 227900 Hz) a comb keeps the
// length asked for, also beyond 262143 samples where the rate needs it; beyond
// the longest line any rate gets, 524288 samples, every delay stops at 524287.
// The first pulse leaves the shortest combs and the swirl centre through the
// direct path of the left diffuser, −0.72 × the comb mix.
TEST(ReverbSampleRates, CombLengthsBeyondThePrimeTable) {
    const struct {
        float sampleRate;
        int firstArrival;
        double mix;
    } rows[] = {
        {400000.0f, 80000 + 400, 0.125},       // comb 0 alone
        {1310720.0f, 262144 + 400, 0.125},     // comb 0 alone, 0.2 s exactly 262144 samples
        {1.0e8f, 524287 + 400, 0.125 * 7.2},  // all eight at the longest delay
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sampleRate);
        auto plugin = openPlugin("ambience");
        openNetwork(*plugin, row.sampleRate);
        plugin->setParameter(kErLevel, 0.0f);
        plugin->setParameter(kSize, 1.0f);
        const host::AudioBuffers output = runThrough(*plugin, impulseSignal(row.firstArrival + 10));
        for (int n = 0; n < row.firstArrival; ++n) ASSERT_EQ(output.at(0, n), 0.0f) << n;
        EXPECT_NEAR(output.at(0, row.firstArrival), -0.72f * row.mix, 1e-6);
    }
}

// At 327680 Hz the longest tap, 100 ms, is exactly as long as the line's
// buffer of 32768 samples; it must still come 100 ms late, not at once.
TEST(ReverbSampleRates, TapAsLongAsItsBuffer) {
    auto plugin = openPlugin("ambience");
    openNetwork(*plugin, 327680.0f);
    plugin->setParameter(kErSpread, 1.0f);
    plugin->setParameter(kErLevel, 1.0f);
    const host::AudioBuffers output = runThrough(*plugin, impulseSignal(32768 + 401));
    const int firstTap = 8229;  // 25.113064 ms
    for (int n = 0; n < firstTap + 400; ++n) ASSERT_EQ(output.at(0, n), 0.0f) << n;
    EXPECT_NEAR(output.at(0, firstTap + 400), -0.72f * 0.125 * 0.9, 1e-6);
    EXPECT_NEAR(output.at(0, 32768 + 400), -0.72f * 0.125 * 0.242, 1e-6);
}

void expectFinite(const host::AudioBuffers& output, int from = 0) {
    for (int n = from; n < output.frames(); ++n) {
        ASSERT_TRUE(std::isfinite(output.at(0, n))) << n;
        ASSERT_TRUE(std::isfinite(output.at(1, n))) << n;
    }
}

// Any sample rate a host may set gives a defined, stable reverb, with the
// program's settings and with every parameter at either end.
TEST(ReverbSampleRates, OddRatesStayFinite) {
    const float kProgramValues = -1.0f;
    for (float rate : {1.0f, 100.0f, 1000.0f, 6000.0f, 8000.0f, 192000.0f, 1.0e6f, 1.4e6f, 3.0e38f}) {
        for (float value : {kProgramValues, 0.0f, 1.0f}) {
            SCOPED_TRACE(rate);
            SCOPED_TRACE(value);
            auto plugin = openPlugin("ambience");
            plugin->setSampleRate(rate);
            if (value != kProgramValues)
                for (int index = 0; index < 11; ++index) plugin->setParameter(index, value);
            expectFinite(runThrough(*plugin, noiseSignal(20000)));
        }
    }
}

// A host may send any float. Whatever it sends, processing stays defined (the
// sanitizer build checks that) and texts stay within their buffers.
TEST(ReverbRobustness, ValuesOutsideTheRange) {
    const float values[] = {-1.0f, 2.0f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float value : values) {
        SCOPED_TRACE(value);
        auto plugin = openPlugin("ambience");
        for (int index = 0; index < 11; ++index) {
            plugin->setParameter(index, value);
            runThrough(*plugin, noiseSignal(300));
            plugin->parameterDisplay(index);
        }
        EXPECT_EQ(plugin->textOverruns(), 0);
    }
}

// A NaN or an infinity from the input, or a setting far outside its range,
// leaves the reverb's memories holding it; once the input is numbers again and
// the setting has been replaced (another program), the reverb clears them by
// itself: after at most the longest loop, here one second, every output is
// finite again. LP Cut at 1.0 lets the input past the filter unchanged.
TEST(ReverbRobustness, RecoversFromValuesThatAreNotNumbers) {
    using testing_support::kInf;
    using testing_support::kNaN;
    constexpr int kInput = -1;
    const struct {
        int index;  // kInput: the value is one input sample
        float value;
        float lpCut = 0.45f;
    } rows[] = {
        {kInput, kNaN},     {kInput, kInf},     {kInput, kNaN, 1.0f},  {kInput, -kInf, 1.0f}, {kSize, kNaN},
        {kSize, kInf},      {kSize, -1e30f},    {kErLevel, kInf},      {kDensity, kNaN},      {kDensity, -kInf},
        {kDiffusion, kNaN}, {kLpCut, kNaN},     {kDiffusion, -1e30f},  {kLpDamp, kInf},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        SCOPED_TRACE(row.value);
        auto plugin = openPlugin("ambience");
        plugin->setParameter(kLpCut, row.lpCut);
        std::vector<float> bad = noiseSignal(20000);
        if (row.index == kInput) bad[1000] = row.value;
        else plugin->setParameter(row.index, row.value);
        runThrough(*plugin, bad);
        plugin->setProgram(1);
        plugin->setParameter(kLpCut, row.lpCut);
        expectFinite(runThrough(*plugin, noiseSignal(88200, 5)), 44100);
    }
}

TEST(ReverbContract, BlocksReplacingAndInPlace) {
    using testing_support::expectProcessingContract;
    const host::AudioBuffers signal = testing_support::noise(1, 12000, 4);
    expectProcessingContract("ambience", signal);
    expectProcessingContract("ambience", signal, [](host::Plugin& p) {
        p.setSampleRate(96000.0f);
        p.setParameter(kSize, 0.1f);
        p.setParameter(kSwirl, 1.0f);
        p.setParameter(kErSpread, 0.2f);
    });
}

}  // namespace
