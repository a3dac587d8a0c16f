// The compressor's laws and gain behaviour, through the built leveler.so,
// against a reference compressor written from its laws.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numeric>

#include "tests/dynamics/dynamics_support.h"
#include "tests/support/plugin_fixture.h"

namespace {

using namespace dynamics_test;
using testing_support::noise;
using testing_support::sine;

// The tests open a compressor, set its parameters and compare its displays with fixed text, or its
// output with a closed formula or ReferenceCompressor. The enumerators are the indices passed to
// setParameter. In the reference, each stereo level enters a seven-entry history whose RMS drives
// a one-pole envelope; the envelope sets a gain, and a second seven-entry history averages that
// gain before it scales both channels. This state outlives a block, so plug-in and reference must
// receive the same blocks and suspends in the same order.
enum : std::int32_t { kAttack, kRelease, kThreshold, kRatio, kMaster };

// Normalised parameter values, defaults as the factory program.
struct CompressorSettings {
    // The case table fills these fields by position, so reordering them would silently change what
    // those cases test.
    float attack = 0.4f;
    float release = 0.9f;
    float threshold = 0.3f;
    float ratio = 0.4f;
    float master = 0.0f;
};

std::unique_ptr<host::Plugin> openCompressor(const CompressorSettings& s) {
    auto compressor = testing_support::openPlugin("leveler");
    compressor->setParameter(kAttack, s.attack);
    compressor->setParameter(kRelease, s.release);
    compressor->setParameter(kThreshold, s.threshold);
    compressor->setParameter(kRatio, s.ratio);
    compressor->setParameter(kMaster, s.master);
    return compressor;
}

// Cubic from 0.0001 (−80 dB) up to 1.0: the default 0.3 gives 0.9999 × 0.027 + 0.0001 ≈ 0.0271.
float thresholdOf(float v) { return static_cast<float>(0.9999f * std::pow(double{v}, 3) + 0.0001f); }
// The slope above the threshold, in output dB per input dB: 1.0 (no compression) at setting 0,
// 0.05 (20:1) at setting 1, about 0.255 at the default 0.4.
float ratioOf(float v) { return static_cast<float>(0.95f * std::pow(1.0 - v, 3) + 0.05f); }

constexpr double kGainWeight = 0.1428f;

// The compressor, sample by sample; histories kept oldest first.
class ReferenceCompressor {
public:
    // Members initialise in declaration order, and inverseThreshold reads threshold, so threshold
    // must stay declared first. Attack 0 is a special case giving coefficient 0; any setting just
    // above it already jumps to about 0.9.
    explicit ReferenceCompressor(const CompressorSettings& s)
        : attack(s.attack == 0.0f ? 0.0f : static_cast<float>(0.9f + 0.099900007f * double{s.attack})),
          release(static_cast<float>(0.999f + 0.00089997053f * double{s.release})),
          threshold(thresholdOf(s.threshold)),
          inverseThreshold(static_cast<float>(1.0 / threshold)),
          ratio(ratioOf(s.ratio)),
          master(law::masterGain(s.master)) {}

    // Leaves levels alone on purpose. Setting the flag to true makes the next sample use the
    // attack coefficient, and the zeroed gains make the output ramp up again over seven samples.
    void suspend() {
        envelope = 0.0f;
        above = true;
        gains.assign(7, 0.0f);
    }

    host::AudioBuffers run(const host::AudioBuffers& input) {
        host::AudioBuffers output(2, input.frames());
        for (int i = 0; i < input.frames(); ++i) {
            const float l = input.at(0, i);
            const float r = input.at(1, i);
            const double m = law::stereoLevel(l, r);
            push(levels, static_cast<float>(m * m));
            const double rms = std::sqrt(double{0.1429f} * sum(levels));
            // The flag still holds the previous sample's verdict here, so the switch between
            // attack and release lags one sample. Updating it first would change every crossing of
            // the threshold.
            envelope = law::smoothed(envelope, rms, above ? attack : release);
            above = envelope > threshold;
            // The exponent is negative for ratios below 1, so a higher envelope gives a smaller
            // gain: at twice the threshold with ratio 0.255 it is 2^−0.745 ≈ 0.60.
            const float g = above ? static_cast<float>(std::pow(double{envelope} * inverseThreshold, ratio - 1.0)) : 1.0f;
            // Each gain is weighted and rounded to float before it is stored, so the sum below
            // needs no further scaling and includes the current sample.
            push(gains, static_cast<float>(g * kGainWeight));
            const double smoothedGain = sum(gains);
            output.at(0, i) = static_cast<float>(master * smoothedGain * l);
            output.at(1, i) = static_cast<float>(master * smoothedGain * r);
        }
        return output;
    }

    const float attack, release, threshold, inverseThreshold, ratio, master;

private:
    static void push(std::deque<float>& history, float value) {
        // Popping before pushing keeps the length at seven, which the fixed weights rely on.
        history.pop_front();
        history.push_back(value);
    }
    // The 0.0 start value makes accumulate add in double; an integer 0 would truncate each partial
    // sum.
    static double sum(const std::deque<float>& history) { return std::accumulate(history.begin(), history.end(), 0.0); }

    std::deque<float> levels = std::deque<float>(7, 0.0f);
    std::deque<float> gains = std::deque<float>(7, 0.0f);
    float envelope = 0.0f;
    bool above = true;
};

// The comparison is on exact text, leading spaces included. Ratio is shown as the reciprocal of
// its law, 1 / 0.05 = 20.00, and Master as decibels, 20 × log10(16) ≈ 24.08. Attack at 0 and at
// 1e-6 pins the jump between the two coefficient branches.
TEST(Compressor, DisplaysAcrossTheRanges) {
    const struct {
        std::int32_t index;
        float v;
        const char* text;
    } cases[] = {
        {kAttack, 0.0f, "  0.00"},       {kAttack, 1e-6f, "  0.99"},       {kAttack, 1.0f, "  1044.03"},
        {kRelease, 0.0f, "  104.37"},    {kRelease, 1.0f, "  1044.03"},    {kThreshold, 0.0f, "  -80.00"},
        {kThreshold, 1.0f, "  0.00"},    {kRatio, 0.0f, "  1.00"},         {kRatio, 1.0f, "  20.00"},
        {kMaster, 1.0f, "  24.08"},
    };
    auto compressor = testing_support::openPlugin("leveler");
    for (const auto& c : cases) {
        compressor->setParameter(c.index, c.v);
        EXPECT_EQ(compressor->parameterDisplay(c.index), c.text) << "parameter " << c.index << " at " << c.v;
    }
}

// Below the threshold the gain is 1.0 and the seven-sample average fills up from
// zero: 0.1428, 0.2856, … 0.9996 at the seventh sample, then steady. The same
// holds from construction and after a suspend.
TEST(Compressor, GainRampsUpAfterSuspend) {
    const float level = 0.01f;  // below the default threshold of 0.0271
    auto compressor = openCompressor({});
    for (int round = 0; round < 2; ++round) {
        const host::AudioBuffers out = processed(*compressor, steady(level, -level, 40));
        for (int i = 0; i < 40; ++i) {
            const double expected = std::min(i + 1, 7) * kGainWeight * level;
            EXPECT_NEAR(out.at(0, i), expected, 1e-7 * level) << "round " << round << " sample " << i;
            EXPECT_EQ(out.at(1, i), -out.at(0, i));
        }
        // Leaves the gain average full, so round two ramps from zero only if suspend cleared it.
        // The level history stays filled, but at 0.01 it cannot lift the envelope over the
        // threshold.
        processed(*compressor, steady(level, level, 500));
        compressor->suspend();
        compressor->resume();
    }
}

TEST(Compressor, RatioZeroOnlyAppliesTheMakeUpGain) {
    CompressorSettings settings;
    settings.ratio = 0.0f;
    settings.master = 0.5f;
    auto compressor = openCompressor(settings);
    const host::AudioBuffers in = noise(2, 3000, 31, 0.9f);
    const host::AudioBuffers out = processed(*compressor, in);
    const double gain = 8.5 * 7 * kGainWeight;  // 0.9996 × 8.5
    // Starts at the seventh sample, when the gain average holds seven ones; ratio 1.0 makes the
    // exponent 0, so crossing the threshold has no effect.
    for (int i = 6; i < in.frames(); ++i)
        for (int c = 0; c < 2; ++c) ASSERT_NEAR(out.at(c, i), gain * in.at(c, i), 1e-6) << "sample " << i;
}

// A steady level L above the threshold T settles at 0.9996 × T × (L / T)^ratio;
// below it at 0.9996 × L. (The detector's 0.1429 reads a steady level 0.015 % high.)
TEST(Compressor, SteadyLevelsSettleOnTheGainLaw) {
    const CompressorSettings settings;
    const double threshold = thresholdOf(settings.threshold);
    const double ratio = ratioOf(settings.ratio);
    for (float level : {0.01f, 0.1f, 0.5f, 1.0f}) {
        auto compressor = openCompressor(settings);
        // The length matters: the envelope climbs at the slow release rate until it crosses the
        // threshold, and only then at the attack rate. At level 0.1 that crossing takes roughly
        // 1500 samples.
        const host::AudioBuffers out = processed(*compressor, steady(level, level, 8192));
        const double expected =
            level > threshold ? 0.9996 * threshold * std::pow(level / threshold, ratio) : 0.9996 * level;
        // Level 1.0 should settle near 0.068 and level 0.5 near 0.057; the tolerance of 0.1 %
        // leaves room for the detector's slight excess.
        EXPECT_NEAR(out.at(0, 8191), expected, 1e-3 * expected) << "level " << level;
    }
}

// After a loud passage, a suspend clears the envelope and the gain average but
// not the level history: with Attack 0 the first envelope after it is the RMS of
// the remembered loud samples, so the first gains fall below the plain ramp.
TEST(Compressor, SuspendKeepsTheLevelHistory) {
    CompressorSettings settings;
    settings.attack = 0.0f;
    auto compressor = openCompressor(settings);
    ReferenceCompressor reference(settings);
    const host::AudioBuffers loud = noise(2, 500, 32, 0.9f);
    // Running the loud block through both sides also loads the reference's level history, which
    // the comparison after the suspend depends on.
    expectBlocksNear(processed(*compressor, loud), reference.run(loud), 1e-6, "loud");
    compressor->suspend();
    reference.suspend();
    const float level = 0.005f;
    const host::AudioBuffers quiet = steady(level, level, 50);
    const host::AudioBuffers out = processed(*compressor, quiet);
    expectBlocksNear(out, reference.run(quiet), 1e-6, "after suspend");
    // A cleared history would give a gain of 1 here and an output of exactly one weight times the
    // level, so the factor 0.99 separates the two outcomes.
    EXPECT_LT(out.at(0, 0), 0.99 * kGainWeight * level);
    // The loud levels have left the history by sample 6 and the reduced gains have left the
    // average by sample 12, so sample 49 is at the full 0.9996.
    EXPECT_NEAR(out.at(0, 49), 7 * kGainWeight * level, 1e-7);
}

// Whole blocks against the reference: envelope, flag and both histories carry
// from block to block.
TEST(Compressor, MatchesTheReferenceCompressor) {
    const struct {
        const char* what;
        CompressorSettings settings;
        host::AudioBuffers input;
    } cases[] = {
        {"defaults", {}, joined({noise(2, 3000, 41, 0.8f), noise(2, 3000, 42, 0.01f), host::AudioBuffers(2, 500)})},
        {"instant attack, 20:1, make-up", {0.0f, 0.2f, 0.5f, 1.0f, 0.6f},
         joined({sine(2, 3000, 80.0, 44100.0, 0.9f), noise(2, 2000, 43, 0.05f)})},
        {"slow attack, fast release", {1.0f, 0.0f, 0.1f, 0.7f, 0.3f}, noise(2, 6000, 44, 0.4f)},
    };
    for (const auto& c : cases) {
        auto compressor = openCompressor(c.settings);
        ReferenceCompressor reference(c.settings);
        expectBlocksNear(processed(*compressor, c.input), reference.run(c.input), 1e-6, c.what);
        // Goes to the same two instances without a suspend, so it fails if any state is lost
        // between calls.
        const host::AudioBuffers tail = sine(2, 1000, 300.0, 44100.0, 0.7f);
        expectBlocksNear(processed(*compressor, tail), reference.run(tail), 1e-6, c.what);
    }
}

}  // namespace
