// The noise gate's laws and gain behaviour, through the built noisegate.so,
// against a reference gate written from its laws.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/dynamics/dynamics_support.h"
#include "tests/support/plugin_fixture.h"

namespace {

using namespace dynamics_test;
using testing_support::noise;
using testing_support::sine;

// The tests drive a gate with silence, steady levels, sines and noise, and check it against closed
// formulas or ReferenceGate. In the reference, the mean magnitude of the two channels feeds a
// one-pole envelope, and the envelope alone decides the gain: 1 above the threshold, a steep power
// law at or below it. Both channels get the same gain, multiplied by the master gain. The envelope
// is the only state carried between samples and blocks, so a comparison holds only if both sides
// see the same blocks from the same starting point.
enum : std::int32_t { kThreshold, kRatio, kAttack, kRelease, kMaster };

// Normalised parameter values, defaults as the factory program.
struct GateSettings {
    // The field order is the positional order of the case table's brace lists, and here threshold
    // and ratio come before attack and release.
    float threshold = 0.3f;
    float ratio = 0.0f;
    float attack = 0.5f;
    float release = 0.5f;
    float master = 0.0f;
};

std::unique_ptr<host::Plugin> openGate(const GateSettings& s) {
    auto gate = testing_support::openPlugin("noisegate");
    gate->setParameter(kThreshold, s.threshold);
    gate->setParameter(kRatio, s.ratio);
    gate->setParameter(kAttack, s.attack);
    gate->setParameter(kRelease, s.release);
    gate->setParameter(kMaster, s.master);
    return gate;
}

// Runs from 0.0001 up to only 0.5 (−6.02 dB); the default 0.3 gives 0.4999 × 0.027 + 0.0001 ≈
// 0.0136.
float thresholdOf(float v) { return static_cast<float>(0.4999f * std::pow(double{v}, 3) + 0.0001f); }
// Falls from 100 at setting 0 to 3 at setting 1, so it never drops to 1 and the gate always
// expands downwards; 0.6 gives 97 × 0.064 + 3 ≈ 9.21.
float ratioOf(float v) { return static_cast<float>(97.0f * std::pow(1.0 - v, 3) + 3.0f); }

// The gate, sample by sample.
class ReferenceGate {
public:
    explicit ReferenceGate(const GateSettings& s)
        : threshold(thresholdOf(s.threshold)),
          ratio(ratioOf(s.ratio)),
          attack(law::smoothingCoefficient(s.attack)),
          release(law::smoothingCoefficient(s.release)),
          master(law::masterGain(s.master)) {}

    // Advances the envelope as well as returning the gain, so it must be called exactly once per
    // frame, in order.
    float gain(float l, float r) {
        const double level = law::stereoLevel(l, r);
        // The raw level of this sample picks the coefficient, while the gain below depends on the
        // smoothed envelope. A loud sample can therefore use the attack coefficient and still be
        // attenuated.
        envelope = law::smoothed(envelope, level, level > threshold ? attack : release);
        if (envelope > threshold) return 1.0f;
        // With the default ratio of 100, an envelope at half the threshold gives 0.5^99,
        // practically silence. The exponent is at least 2, so an envelope of zero gives gain 0
        // rather than a division by zero, and one equal to the threshold gives 1, meeting the open
        // branch without a step.
        return static_cast<float>(std::pow(double{envelope} / threshold, double{ratio} - 1.0));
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

    const float threshold, ratio, attack, release, master;
    float envelope = 0.0f;
};

// Ratio is displayed as the reciprocal of its law: setting 0.5 gives 15.125 and so 0.07. Attack
// 0.29 and 0.3 sit on either side of the break in the coefficient law, which explains the leap
// from 2.14 to 4.91.
TEST(NoiseGate, DisplaysAcrossTheRanges) {
    const struct {
        std::int32_t index;
        float v;
        const char* text;
    } cases[] = {
        {kThreshold, 0.0f, "  -80.00"}, {kThreshold, 0.5f, "  -24.07"}, {kThreshold, 1.0f, "  -6.02"},
        {kRatio, 0.5f, "  0.07"},       {kRatio, 1.0f, "  0.33"},       {kAttack, 0.0f, "  0.00"},
        {kAttack, 0.29f, "  2.14"},     {kAttack, 0.3f, "  4.91"},      {kRelease, 1.0f, "  1044.03"},
        {kMaster, 1.0f, "  24.08"},
    };
    auto gate = testing_support::openPlugin("noisegate");
    for (const auto& c : cases) {
        gate->setParameter(c.index, c.v);
        EXPECT_EQ(gate->parameterDisplay(c.index), c.text) << "parameter " << c.index << " at " << c.v;
    }
}

TEST(NoiseGate, SilenceGivesExactSilence) {
    auto gate = openGate({});
    // Moves the envelope off zero, so the silent block meets a gate with signal history rather
    // than a fresh one.
    processed(*gate, noise(2, 2000, 11, 0.5f));
    const host::AudioBuffers out = processed(*gate, host::AudioBuffers(2, 4096));
    // Exact equality, no tolerance: zero input times a finite gain must stay zero while the
    // envelope decays.
    EXPECT_TRUE(out == host::AudioBuffers(2, 4096));
}

TEST(NoiseGate, SteadySignalAboveTheThresholdPassesWithTheMasterGain) {
    // These settings give master gains of 1, 4 and 16.
    for (float master : {0.0f, 0.2f, 1.0f}) {
        GateSettings settings;
        settings.master = master;
        auto gate = openGate(settings);
        const host::AudioBuffers in = sine(2, 4096, 440.0, 44100.0, 0.5f);
        const host::AudioBuffers out = processed(*gate, in);
        const float gain = law::masterGain(master);
        int passed = 0;
        // The envelope starts at zero and needs a few samples to climb over the threshold, so the
        // first 16 are skipped. After that it loses only about 1.5 % per sample, too little for
        // the sine's zero crossings to close the gate.
        for (int i = 16; i < in.frames(); ++i)
            for (int c = 0; c < 2; ++c) passed += out.at(c, i) == gain * in.at(c, i);
        // Counting exact matches gives one failure with a total instead of one for each wrong
        // sample.
        EXPECT_EQ(passed, 2 * (in.frames() - 16)) << "Master " << master;
    }
}

TEST(NoiseGate, InstantAttackAndReleaseSwitchTheGainSampleBySample) {
    GateSettings settings;
    settings.attack = 0.0f;
    settings.release = 0.0f;
    settings.ratio = 0.6f;
    auto gate = openGate(settings);
    // The amplitude is about three times the threshold of 0.0136, so single samples fall on both
    // sides of it.
    const host::AudioBuffers in = noise(2, 4000, 12, 0.04f);
    const host::AudioBuffers out = processed(*gate, in);
    const float threshold = thresholdOf(settings.threshold);
    const double exponent = double{ratioOf(settings.ratio)} - 1.0;
    int open = 0;
    for (int i = 0; i < in.frames(); ++i) {
        // Without smoothing the envelope is this sample's level.
        const float envelope = static_cast<float>(law::stereoLevel(in.at(0, i), in.at(1, i)));
        const float g = envelope > threshold ? 1.0f : static_cast<float>(std::pow(envelope / double{threshold}, exponent));
        open += g == 1.0f;
        EXPECT_FLOAT_EQ(out.at(0, i), in.at(0, i) * g) << "sample " << i;
        EXPECT_FLOAT_EQ(out.at(1, i), in.at(1, i) * g) << "sample " << i;
    }
    // Guards the test itself: both the open and the attenuated branch must have been taken by at
    // least 100 samples, or the loop above proved little.
    EXPECT_GT(open, 100);
    EXPECT_LT(open, in.frames() - 100);
}

// Ratio 1.0 gives the ratio 3: below the threshold the gain is (envelope / threshold)²,
// so a steady signal's output level moves 3 dB per dB of input.
TEST(NoiseGate, RatioOneExpandsThreeDecibelsPerDecibel) {
    GateSettings settings;
    settings.ratio = 1.0f;
    const float threshold = thresholdOf(settings.threshold);
    const float levels[] = {0.9f * threshold, 0.5f * threshold, 0.1f * threshold};
    double outputDb[3];
    for (int k = 0; k < 3; ++k) {
        auto gate = openGate(settings);
        // Opposite signs show that the detector averages magnitudes; a plain mean would cancel to
        // zero and shut the gate.
        const host::AudioBuffers out = processed(*gate, steady(levels[k], -levels[k], 8192));
        // The float envelope settles within a few dozen rounding steps of the level.
        const double expected = levels[k] * std::pow(levels[k] / threshold, 2.0);
        EXPECT_NEAR(out.at(0, 8191), expected, 2e-5 * expected);
        EXPECT_EQ(out.at(1, 8191), -out.at(0, 8191));
        outputDb[k] = law::decibels(out.at(0, 8191));
    }
    // Differences of levels cancel the constant threshold term. From 0.9 to 0.5 of the threshold
    // the input drops 5.1 dB, so the output must drop 15.3 dB.
    for (int k = 1; k < 3; ++k)
        EXPECT_NEAR(outputDb[0] - outputDb[k], 3.0 * law::decibels(levels[0] / levels[k]), 1e-3);
}

TEST(NoiseGate, SuspendClearsTheEnvelope) {
    auto gate = openGate({});
    processed(*gate, noise(2, 1000, 13, 0.8f));
    gate->suspend();
    gate->resume();
    // The probe is quiet and the default ratio is 100, so an envelope left over from the loud
    // noise would let through samples that a fresh gate almost mutes.
    const host::AudioBuffers probe = noise(2, 500, 14, 0.01f);
    ReferenceGate fresh({});
    expectBlocksNear(processed(*gate, probe), fresh.run(probe), 1e-6);
}

// Whole blocks against the reference: the envelope carries across blocks, decays
// through silence, and the coefficient follows each sample's level (with a
// full-scale sine at Threshold 1.0 the zero crossings take the release coefficient).
TEST(NoiseGate, MatchesTheReferenceGate) {
    const struct {
        const char* what;
        GateSettings settings;
        host::AudioBuffers input;
    } cases[] = {
        {"defaults around the threshold", {},
         joined({noise(2, 3000, 21, 0.04f), host::AudioBuffers(2, 3000), noise(2, 3000, 22, 0.02f)})},
        {"Threshold 1.0, full-scale sine", {1.0f, 0.3f, 0.2f, 0.9f, 0.0f}, sine(2, 6000, 100.0, 44100.0, 1.0f)},
        {"both pieces of the coefficient law", {0.6f, 0.8f, 0.29f, 0.3f, 0.7f},
         joined({sine(2, 2000, 60.0, 44100.0, 0.3f), noise(2, 3000, 23, 0.1f)})},
    };
    for (const auto& c : cases) {
        auto gate = openGate(c.settings);
        ReferenceGate reference(c.settings);
        const host::AudioBuffers expected = reference.run(c.input);
        expectBlocksNear(processed(*gate, c.input), expected, 1e-6, c.what);
        // The next block carries on from the envelope left behind.
        const host::AudioBuffers tail = noise(2, 1000, 24, 0.03f);
        expectBlocksNear(processed(*gate, tail), reference.run(tail), 1e-6, c.what);
    }
}

}  // namespace
