// The measurements on signals of known shape: spectra of short filters, decay
// curves of noise that dies away at a known rate, spectrograms of a tone and
// of noise, levels of steady tones.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/plot/energy_decay.h"
#include "host/plot/levels.h"
#include "host/plot/magnitude_response.h"
#include "host/plot/plugin_signals.h"
#include "host/plot/noise_sweep_map.h"
#include "host/plot/step_gain.h"

namespace {

constexpr double kRate = 44100.0;

// Each short filter has a closed-form gain, so the interpolated reading can be checked against
// exact values to within 0.01 dB.
TEST(MagnitudeResponse, ShortFiltersReadTheirExactResponseBetweenBins) {
    struct Case {
        std::vector<float> taps;
        // A plain function pointer is enough because the lambdas capture nothing; kRate is a
        // namespace constant.
        double (*exactDb)(double hz);
    };
    const Case cases[] = {
        {{1.0f}, [](double) { return 0.0; }},
        {{0.0f, 0.0f, 0.5f}, [](double) { return 20.0 * std::log10(0.5); }},
        // The mean of two samples: |cos(π f / fs)|.
        {{0.5f, 0.5f}, [](double hz) { return 20.0 * std::log10(std::fabs(std::cos(std::numbers::pi * hz / kRate))); }},
    };
    for (const Case& c : cases) {
        std::vector<float> response(3000, 0.0f);
        // The rest of the 3000 samples stay zero. In the second case the lone tap sits two samples
        // late, which alters phase but not magnitude, so the answer is a flat -6.02 dB.
        std::copy(c.taps.begin(), c.taps.end(), response.begin());
        const plot::MagnitudeResponse measured = plot::magnitudeResponse(response, kRate);
        // 3000 samples are carried up to the next power of two, 4096, which makes a bin about
        // 10.77 Hz wide. 1000 Hz then falls at bin 92.88, between two bins.
        EXPECT_DOUBLE_EQ(measured.binHz, kRate / 4096.0);
        for (double hz : {20.0, 107.3, 1000.0, 5555.5, 15000.0}) {
            EXPECT_NEAR(measured.at(hz), c.exactDb(hz), 0.01) << hz << " Hz, " << c.taps.size() << " taps";
        }
    }
}

TEST(MagnitudeResponse, FrequenciesOutsideTheBandTakeTheNearestEnd) {
    std::vector<float> response(1024, 0.0f);
    response[0] = 0.5f;
    response[1] = 0.5f;  // zero at half the sample rate
    const plot::MagnitudeResponse measured = plot::magnitudeResponse(response, kRate);
    // Below the band the reading is that of 0 Hz, where the two taps add up to 1, hence 0 dB.
    EXPECT_NEAR(measured.at(-10.0), 0.0, 1e-9);
    // Exact equality shows that the last bin is returned unchanged, not extrapolated.
    EXPECT_EQ(measured.at(1e6), measured.decibels.back());
    EXPECT_LT(measured.decibels.back(), -150.0);
}

// Noise whose energy falls 60 dB in t60 seconds, `seconds` long.
std::vector<float> dyingNoise(double t60, double seconds) {
    std::vector<float> noise = plot::whiteNoise(static_cast<std::size_t>(seconds * kRate), 1.0, 7);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // 60 dB is a factor of 1000 in amplitude, hence the exponent -3 at t = t60. With t60 = 0.8
        // s, the sample at 0.4 s is scaled by 10^-1.5, which is 30 dB down.
        noise[i] *= static_cast<float>(std::pow(10.0, -3.0 * static_cast<double>(i) / kRate / t60));
    }
    return noise;
}

TEST(EnergyDecay, ACurveThatReaches60DbIsReadDirectly) {
    // Two seconds at this rate fall 150 dB, so the curve crosses -60 dB well before its end. The
    // false says that the response is complete, not cut off.
    const plot::DecayCurve curve = plot::energyDecay(dyingNoise(0.8, 2.0), kRate, false);
    EXPECT_EQ(curve.decibels.front(), 0.0f);
    const auto time = plot::decayTime(curve);
    ASSERT_TRUE(time);
    EXPECT_FALSE(time->extrapolated);
    EXPECT_NEAR(time->seconds, 0.8, 0.02);
    ASSERT_TRUE(time->fit);
    // -35 dB is the lower end of the fit when the curve reaches that far; the cut response in the
    // next test has to stop higher.
    EXPECT_EQ(time->fit->toDb, -35.0);
    EXPECT_NEAR(time->fit->secondsPer60Db(), 0.8, 0.02);
}

TEST(EnergyDecay, ACutResponseIsContinuedAndExtrapolated) {
    // Cut after 0.4 s, 30 dB down: without an estimate of what follows the cut
    // the curve would plunge to nothing at the end and read far too short.
    const std::vector<float> response = dyingNoise(0.8, 0.4);
    const plot::DecayCurve curve = plot::energyDecay(response, kRate, true);
    EXPECT_TRUE(curve.endKnown);
    // The noise itself is 30 dB down at the cut. An end above -45 dB shows that the energy
    // expected after the cut was counted in.
    EXPECT_GT(curve.decibels.back(), -45.0);
    const auto time = plot::decayTime(curve);
    ASSERT_TRUE(time);
    EXPECT_TRUE(time->extrapolated);
    EXPECT_NEAR(time->seconds, 0.8, 0.05);
    ASSERT_TRUE(time->fit);
    EXPECT_GT(time->fit->toDb, -35.0);

    // The same samples declared complete: the remaining energy runs out at 0.4 s, so the curve
    // passes -60 dB just before that instead of at 0.8 s.
    const auto plunging = plot::decayTime(plot::energyDecay(response, kRate, false));
    ASSERT_TRUE(plunging);
    EXPECT_LT(plunging->seconds, 0.41);
}

TEST(EnergyDecay, NoTimeForResponsesThatDoNotDieAway) {
    const std::vector<float> steady = plot::whiteNoise(20000, 0.5);
    const plot::DecayCurve cut = plot::energyDecay(steady, kRate, true);
    // Steady noise has no falling rate from which to estimate what follows the cut.
    EXPECT_FALSE(cut.endKnown);
    EXPECT_FALSE(plot::decayTime(cut));
    // Silence has no energy to which a decay could be related.
    EXPECT_FALSE(plot::decayTime(plot::energyDecay(std::vector<float>(1000, 0.0f), kRate, false)));
    // Falls only 10 dB before it is cut off.
    EXPECT_FALSE(plot::decayTime(plot::energyDecay(dyingNoise(6.0, 1.0), kRate, true)));
}

TEST(Spectrogram, ATonePeaksInItsBinAndWhiteNoiseReadsZeroDecibels) {
    const plot::SpectrogramSettings settings;
    // The tone is placed exactly on bin 100, so its peak cannot be shared between two neighbouring
    // bins.
    const double binHz = kRate / static_cast<double>(settings.frameSize);
    std::vector<float> tone(static_cast<std::size_t>(kRate));
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] =
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 100.0 * binHz * static_cast<double>(i) / kRate));
    }
    // The reference power of 1.0 only shifts all decibel values alike and does not matter for
    // finding the loudest bin.
    const plot::Spectrogram toneSpectrogram = plot::spectrogram(tone, kRate, 1.0, settings);
    // Without enough columns the loop below would check little or nothing and still pass.
    ASSERT_GT(toneSpectrogram.columns(), 10u);
    EXPECT_EQ(toneSpectrogram.bins, settings.frameSize / 2 + 1);
    for (std::size_t c = 0; c < toneSpectrogram.columns(); c += 7) {
        std::size_t loudest = 0;
        for (std::size_t k = 0; k < toneSpectrogram.bins; ++k) {
            if (toneSpectrogram.at(c, k) > toneSpectrogram.at(c, loudest)) loudest = k;
        }
        EXPECT_EQ(loudest, 100u);
    }

    const std::vector<float> noise = plot::whiteNoise(4 * static_cast<std::size_t>(kRate), 0.3);
    // The reference is the mean square of samples spread evenly over ±0.3, which is 0.3² / 3 =
    // 0.03. Measured against its own power, white noise should average 0 dB.
    const plot::Spectrogram noiseSpectrogram = plot::spectrogram(noise, kRate, 0.3 * 0.3 / 3.0, settings);
    double sum = 0.0;
    // Powers are averaged, not decibels: the mean of the logarithms would come out below the
    // logarithm of the mean.
    for (float db : noiseSpectrogram.decibels) sum += std::pow(10.0, db / 10.0);
    EXPECT_NEAR(10.0 * std::log10(sum / static_cast<double>(noiseSpectrogram.decibels.size())), 0.0, 0.2);
    EXPECT_NEAR(noiseSpectrogram.columnSeconds, 512.0 / kRate, 1e-12);
}

TEST(Spectrogram, ASignalShorterThanOneColumnGivesNone) {
    EXPECT_EQ(plot::spectrogram(std::vector<float>(100, 0.1f), kRate, 1.0, {}).columns(), 0u);
}

TEST(Levels, SteadyTonesReadTheirPeakLevel) {
    // A period is a whole number of frames near one millisecond: 44.1 becomes 44. At a rate of
    // 1000 Hz a single frame could not hold a sine, and the result is 4.
    const int period = plot::tonePeriodFrames(kRate);
    EXPECT_EQ(period, 44);
    EXPECT_EQ(plot::tonePeriodFrames(8000.0), 8);
    EXPECT_EQ(plot::tonePeriodFrames(1000.0), 4);
    for (double db : {0.0, -20.0, -80.0}) {
        // Ten whole periods, with the level turned into an amplitude: -20 dB gives 0.1.
        const std::vector<float> tone =
            plot::steadyTone(static_cast<std::size_t>(10 * period), period, std::pow(10.0, db / 20.0));
        EXPECT_NEAR(plot::sineLevelDb(tone), db, 1e-4);
        EXPECT_NEAR(plot::peakDb(tone), db, 1e-4);
    }
    // The logarithm of zero is minus infinity, so silence is reported as the floor value.
    EXPECT_EQ(plot::peakDb(std::vector<float>(10, 0.0f)), plot::kFloorDb);
}

// A compressor-like curve: unity gain up to -30 dBFS, 4:1 above.
std::vector<plot::LevelPoint> kneeCurve(double slopeAbove) {
    std::vector<plot::LevelPoint> curve;
    for (double in = -80.0; in <= 10.0; in += 1.0) {
        // With a slope of 0.25, an input of +10 dB gives -30 + 0.25 * 40 = -20 dB, a gain of -30
        // dB.
        const double out = in < -30.0 ? in : -30.0 + slopeAbove * (in + 30.0);
        curve.push_back({in, out, out});
    }
    return curve;
}

TEST(StepAcross, TheStepSpansTheBendOfTheCurve) {
    // Gain 0 dB below the knee, −30 dB at +10 dBFS: halfway (−15 dB) at −10 dBFS.
    const plot::StepSettings step = plot::stepAcross(kneeCurve(0.25));
    // The step reaches 20 dB to either side of the halfway point at -10 dBFS.
    EXPECT_NEAR(step.lowDb, -30.0, 1e-9);
    EXPECT_NEAR(step.highDb, 10.0, 1e-9);
    // A slope of 1 keeps the gain at 0 dB throughout; with no bend to span, the default step is
    // returned.
    const plot::StepSettings flat = plot::stepAcross(kneeCurve(1.0));
    EXPECT_EQ(flat.lowDb, plot::StepSettings{}.lowDb);
    EXPECT_EQ(flat.highDb, plot::StepSettings{}.highDb);
}

}  // namespace
