// The peak limiter's laws and its two-sided gain law, through the built
// peaklimiter.so, against a reference limiter written from its laws.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/dynamics/dynamics_support.h"
#include "tests/support/plugin_fixture.h"

namespace {

using namespace dynamics_test;
using testing_support::noise;
using testing_support::sine;

// The tests check a limiter's displays, its exact pass-through cases and its gain curve, then
// compare whole blocks with ReferenceLimiter. The reference smooths the mean magnitude of the two
// channels into an envelope and turns that into one gain for both. The ratio decides which side of
// the threshold is altered: above 1 it attenuates quiet signals like a gate, below 1 it attenuates
// loud ones. With the default settings the envelope has no smoothing, so a gain depends on its own
// sample alone; with other settings the envelope carries over between blocks.
enum : std::int32_t { kAttack, kRelease, kThreshold, kRatio, kMaster };

// Normalised parameter values, defaults as the factory program.
struct LimiterSettings {
    // The case table's brace lists fill these fields by position, so their order has to stay as it
    // is.
    float attack = 0.0f;
    float release = 0.0f;
    float threshold = 0.999f;
    float ratio = 1.0f;
    float master = 0.0f;
};

std::unique_ptr<host::Plugin> openLimiter(const LimiterSettings& s) {
    auto limiter = testing_support::openPlugin("peaklimiter");
    limiter->setParameter(kAttack, s.attack);
    limiter->setParameter(kRelease, s.release);
    limiter->setParameter(kThreshold, s.threshold);
    limiter->setParameter(kRatio, s.ratio);
    limiter->setParameter(kMaster, s.master);
    return limiter;
}

float thresholdOf(float v) { return static_cast<float>(0.9999f * double{v} * v + 0.0001f); }
// Falls from 4.0 at setting 0 to 0.05 at setting 1 and passes 1.0 near 0.378, where the gain law
// changes sides.
float ratioOf(float v) { return static_cast<float>(3.95f * std::pow(1.0 - v, 3) + 0.05f); }

// The limiter, sample by sample.
class ReferenceLimiter {
public:
    // The initialiser for inverseThreshold uses the already rounded float threshold, so threshold
    // has to remain declared before it.
    explicit ReferenceLimiter(const LimiterSettings& s)
        : attack(law::smoothingCoefficient(s.attack)),
          release(law::smoothingCoefficient(s.release)),
          threshold(thresholdOf(s.threshold)),
          inverseThreshold(static_cast<float>(1.0 / threshold)),
          ratio(ratioOf(s.ratio)),
          master(law::masterGain(s.master)) {}

    // Updates the envelope on each call, so it has to run once per frame and in order. The
    // sample's own level, not the envelope, picks attack or release.
    float gain(float l, float r) {
        const double level = law::stereoLevel(l, r);
        envelope = law::smoothed(envelope, level, level > threshold ? attack : release);
        // At ratio 4 an envelope of half the threshold gives 0.5³ = 0.125; anything above the
        // threshold passes unchanged.
        if (ratio > 1.0f)
            return envelope <= threshold ? static_cast<float>(std::pow(double{envelope} / threshold, ratio - 1.0)) : 1.0f;
        // At ratio 0.05 an envelope of twice the threshold gives 2^−0.95 ≈ 0.52. A ratio of
        // exactly 1.0 also lands here, with exponent 0 and so gain 1. This side multiplies by the
        // stored float reciprocal while the other divides, which can differ in the last bits.
        return envelope >= threshold ? static_cast<float>(std::pow(double{envelope} * inverseThreshold, ratio - 1.0))
                                     : 1.0f;
    }

    host::AudioBuffers run(const host::AudioBuffers& input) {
        host::AudioBuffers output(2, input.frames());
        for (int i = 0; i < input.frames(); ++i) {
            const float l = input.at(0, i);
            const float r = input.at(1, i);
            const float g = gain(l, r);
            output.at(0, i) = static_cast<float>(double{master} * l * g);
            output.at(1, i) = static_cast<float>(double{master} * r * g);
        }
        return output;
    }

    const float attack, release, threshold, inverseThreshold, ratio, master;
    float envelope = 0.0f;
};

// A Ratio setting whose law gives a ratio of exactly 1.0 (near v = 0.378).
float ratioSettingOfExactlyOne() {
    // Tries every float in the interval. Neighbouring settings move the ratio by about 1.4e-7,
    // while only a span of about 0.9e-7 rounds to 1.0f, so a hit is not guaranteed and has to be
    // searched for.
    for (float v = 0.3775f; v < 0.3785f; v = std::nextafter(v, 1.0f))
        if (ratioOf(v) == 1.0f) return v;
    // A value outside the parameter range marks that no setting was found.
    return -1.0f;
}

// Ratio appears as the reciprocal of its law, so setting 0 (ratio 4) reads 0.25. At 0.378 the
// ratio is about 1.0005, which still displays as 1.00.
TEST(PeakLimiter, DisplaysAcrossTheRanges) {
    const struct {
        std::int32_t index;
        float v;
        const char* text;
    } cases[] = {
        {kThreshold, 0.0f, "  -80.00"}, {kThreshold, 0.5f, "  -12.04"}, {kThreshold, 1.0f, "  0.00"},
        {kRatio, 0.0f, "  0.25"},       {kRatio, 0.378f, "  1.00"},     {kAttack, 0.5f, "  6.89"},
        {kRelease, 0.29f, "  2.14"},    {kRelease, 1.0f, "  1044.03"},  {kMaster, 1.0f, "  24.08"},
    };
    auto limiter = testing_support::openPlugin("peaklimiter");
    for (const auto& c : cases) {
        limiter->setParameter(c.index, c.v);
        EXPECT_EQ(limiter->parameterDisplay(c.index), c.text) << "parameter " << c.index << " at " << c.v;
    }
}

// Level 1.0 ≥ threshold 0.998: g = (1.0 / 0.998)^−0.95 ≈ 0.998, from the first sample on.
TEST(PeakLimiter, DefaultProgramHoldsFullScaleJustBelowIt) {
    auto limiter = openLimiter({});
    const host::AudioBuffers out = processed(*limiter, steady(1.0f, 1.0f, 256));
    const float expected = static_cast<float>(std::pow(1.0 / thresholdOf(0.999f), 0.05 - 1.0));
    // Checks the formula's own result first, so that a mistake in thresholdOf cannot make both
    // sides of the loop below agree on a wrong value.
    EXPECT_NEAR(expected, 0.998, 5e-4);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 2; ++c) ASSERT_FLOAT_EQ(out.at(c, i), expected) << "sample " << i;
}

TEST(PeakLimiter, DefaultProgramPassesSignalsBelowTheThreshold) {
    auto limiter = openLimiter({});
    const host::AudioBuffers in = joined({noise(2, 3000, 51, 0.95f), sine(2, 2000, 1000.0, 44100.0, 0.99f)});
    // Bit-exact comparison works because the gain and the master gain are both exactly 1 here.
    // Both peaks stay under the threshold of 0.998, and with zero coefficients nothing lingers
    // from earlier samples.
    EXPECT_TRUE(processed(*limiter, in) == in);
}

// Ratio 0.0 gives the ratio 4.0: above the threshold the signal passes, below it the
// gain is (level / threshold)³, as a gate.
TEST(PeakLimiter, RatioZeroGatesWithExponentThree) {
    LimiterSettings settings;
    settings.ratio = 0.0f;
    settings.threshold = 0.5f;
    const double threshold = thresholdOf(settings.threshold);
    // The threshold is about 0.2501, so 0.4 passes whole, 0.25 is barely reduced (gain about
    // 0.999) and 0.1 falls to 0.1 × 0.064 ≈ 0.0064.
    for (float level : {0.4f, 0.25f, 0.1f, 0.01f}) {
        auto limiter = openLimiter(settings);
        const host::AudioBuffers out = processed(*limiter, steady(level, -level, 64));
        const double expected = level > threshold ? level : level * std::pow(level / threshold, 3.0);
        // The tolerance scales with the expected value; for level 0.01 the output is only about
        // 6.4e-7, which a fixed 1e-6 would accept even if it were zero.
        EXPECT_NEAR(out.at(0, 63), expected, 1e-6 * expected) << "level " << level;
        EXPECT_EQ(out.at(1, 63), -out.at(0, 63));
    }
}

TEST(PeakLimiter, RatioOfExactlyOnePassesEverySignalWithTheMasterGain) {
    const float v = ratioSettingOfExactlyOne();
    ASSERT_GE(v, 0.0f) << "no float setting gives a ratio of exactly 1.0";
    LimiterSettings settings;
    settings.ratio = v;
    settings.master = 0.3f;
    settings.threshold = 0.4f;
    auto limiter = openLimiter(settings);
    // The threshold is about 0.16, so the loud part and the quiet part exercise the two sides of
    // it.
    const host::AudioBuffers in = joined({noise(2, 2000, 52, 1.0f), noise(2, 2000, 53, 0.01f)});
    const host::AudioBuffers out = processed(*limiter, in);
    const float gain = law::masterGain(settings.master);
    // Exact equality is intended: the power must come out as exactly 1 whatever the envelope
    // holds, leaving only the master gain of 5.5.
    for (int i = 0; i < in.frames(); ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(out.at(c, i), static_cast<float>(double{gain} * in.at(c, i))) << "sample " << i;
}

TEST(PeakLimiter, SuspendClearsTheEnvelope) {
    LimiterSettings settings;
    settings.attack = 0.6f;
    settings.release = 0.9f;
    settings.ratio = 0.8f;
    settings.threshold = 0.3f;
    auto limiter = openLimiter(settings);
    // At ratio 0.08 an envelope left high by this loud noise would decay slowly and pull down the
    // start of the probe, so a missed reset shows.
    processed(*limiter, noise(2, 1000, 54, 0.9f));
    limiter->suspend();
    limiter->resume();
    const host::AudioBuffers probe = noise(2, 500, 55, 0.2f);
    ReferenceLimiter fresh(settings);
    expectBlocksNear(processed(*limiter, probe), fresh.run(probe), 1e-6);
}

// Whole blocks against the reference, in both halves of the gain law and at the
// ratios just either side of 1.0.
TEST(PeakLimiter, MatchesTheReferenceLimiter) {
    // The ratio falls as the setting rises, so subtracting 0.001 gives a ratio of about 1.0046 on
    // the gating side, and adding it gives about 0.9954 on the compressing side.
    const float one = ratioSettingOfExactlyOne();
    const struct {
        const char* what;
        LimiterSettings settings;
        host::AudioBuffers input;
    } cases[] = {
        {"defaults, limiting sample by sample", {}, noise(2, 4000, 61, 2.0f)},
        {"smoothed compression", {0.3f, 0.9f, 0.5f, 0.6f, 0.4f},
         joined({sine(2, 3000, 50.0, 44100.0, 0.9f), noise(2, 2000, 62, 0.1f)})},
        {"smoothed expansion", {0.1f, 0.29f, 0.6f, 0.1f, 0.0f},
         joined({noise(2, 2000, 63, 0.5f), noise(2, 2000, 64, 0.02f), host::AudioBuffers(2, 500)})},
        {"ratio just above 1.0", {0.0f, 0.5f, 0.7f, one - 0.001f, 0.0f}, noise(2, 3000, 65, 0.6f)},
        {"ratio just below 1.0", {0.0f, 0.5f, 0.7f, one + 0.001f, 0.0f}, noise(2, 3000, 66, 0.6f)},
        {"Threshold 1.0", {0.5f, 0.5f, 1.0f, 0.9f, 0.2f}, noise(2, 3000, 67, 1.5f)},
    };
    for (const auto& c : cases) {
        auto limiter = openLimiter(c.settings);
        ReferenceLimiter reference(c.settings);
        expectBlocksNear(processed(*limiter, c.input), reference.run(c.input), 1e-6, c.what);
        // Continues on the same pair of instances, so the envelope left by the first block has to
        // agree as well.
        const host::AudioBuffers tail = sine(2, 1000, 300.0, 44100.0, 0.7f);
        expectBlocksNear(processed(*limiter, tail), reference.run(tail), 1e-6, c.what);
    }
}

}  // namespace
