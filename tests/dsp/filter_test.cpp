/*
 * Checks the one-pole and Butterworth filters against their textbook responses, and the rules for
 * bypass, for clearing and for flushing tiny values to zero. Coefficients are computed when the
 * frequency is set, which also decides the bypass; the samples then run through state that
 * survives both. Many tests therefore run two filters side by side and demand exactly equal
 * output, so that any stray change of state shows. Gains are measured with a sine and compared
 * within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/butterworth_filter.h"
#include "dsp/one_pole_filter.h"

namespace {

// Steady-state gain for a sine of frequency hz, measured after the filter has settled.
template <typename Filter>
double measuredGain(Filter& filter, double hz, double sampleRate) {
    // Radians per sample.
    const double w = 2.0 * std::numbers::pi * hz / sampleRate;
    const int settle = 20000;
    // Forty periods of the sine, so that some sample falls near a crest: at 100 Hz and 44100 Hz
    // this is 17640 samples. The peak can still read slightly low, which the callers' tolerance
    // allows for.
    const int measure = static_cast<int>(std::ceil(40.0 * sampleRate / hz));
    double peak = 0.0;
    for (int n = 0; n < settle + measure; ++n) {
        const float y = filter.processSample(static_cast<float>(std::sin(w * n)));
        if (n >= settle) {
            peak = std::max(peak, static_cast<double>(std::fabs(y)));
        }
    }
    return peak;
}

// The feedback is exp(-2 pi * 1000 / 44100) = 0.8672 and the input coefficient is 1 minus that, so
// a constant input settles at its own level.
TEST(OnePoleLowPass, CoefficientsAt1000HzAnd44100Hz) {
    OnePoleLowPass filter;
    filter.setFrequency(1000.0f);
    EXPECT_NEAR(filter.getInputCoefficient(), 0.1327915, 1e-7);
    EXPECT_NEAR(filter.getFeedbackCoefficient(), 0.8672085, 1e-7);
    EXPECT_EQ(filter.getFrequency(), 1000.0f);
}

TEST(OnePoleLowPass, GainFollowsTheOnePoleResponse) {
    for (const float corner : {200.0f, 1000.0f, 5000.0f}) {
        for (const double hz : {100.0, 1000.0, 4000.0}) {
            OnePoleLowPass filter;
            filter.setFrequency(corner);
            const double a = filter.getInputCoefficient();
            const double b = filter.getFeedbackCoefficient();
            const double w = 2.0 * std::numbers::pi * hz / 44100.0;
            // The size of a / (1 - b z^-1) at this frequency. As a and b are read from the filter,
            // this tests the recursion; the coefficients themselves are checked in the test above.
            const double expected = a / std::abs(1.0 - b * std::polar(1.0, -w));
            EXPECT_NEAR(measuredGain(filter, hz, 44100.0), expected, 2e-3) << corner << " Hz corner, " << hz << " Hz";
        }
    }
}

// A frequency to set and whether the filter should then pass its input straight through.
struct BypassCase {
    float hz;
    bool bypassed;
};

template <typename Filter>
void expectBypassRange(std::initializer_list<BypassCase> cases) {
    for (const auto& c : cases) {
        Filter filter;
        filter.setFrequency(1000.0f);
        // With a zero state, a bypass that still mixed the state into its output could go
        // unnoticed.
        filter.processSample(1.0f);  // some state to keep frozen
        filter.setFrequency(c.hz);
        EXPECT_EQ(filter.isBypassed(), c.bypassed) << c.hz;
        if (c.bypassed) {
            for (const float x : {0.3f, -2.0f, 1e-12f}) {
                EXPECT_EQ(filter.processSample(x), x) << c.hz;
            }
        }
    }
}

// Only the upper end bypasses a low-pass: 9999 Hz still filters and 9999.5 Hz doesn't, while zero
// and negative frequencies keep filtering.
TEST(FilterBypass, LowPassesFilterUpTo9999Hz) {
    const std::initializer_list<BypassCase> cases = {
        {9999.0f, false}, {9999.5f, true}, {10000.0f, true}, {0.0f, false}, {-50.0f, false}, {500.0f, false}};
    expectBypassRange<OnePoleLowPass>(cases);
    expectBypassRange<ButterworthLowPass>(cases);
}

// The mirror of the low-pass rule: 60 Hz still filters, while 59.9 Hz and everything tried below
// it, negatives included, bypasses. There is no upper limit up to 20000 Hz.
TEST(FilterBypass, HighPassFiltersFrom60Hz) {
    expectBypassRange<ButterworthHighPass>(
        {{60.0f, false}, {59.9f, true}, {0.0f, true}, {-1.0f, true}, {1000.0f, false}, {20000.0f, false}});
}

template <typename Filter>
void expectStateFrozenWhileBypassed(float activeHz, float bypassHz) {
    // Both filters get the same history; then only one is bypassed and fed. If a bypassed sample
    // reached the state, or the return to the active frequency cleared it, the outputs would part.
    Filter paused;
    Filter reference;
    for (Filter* filter : {&paused, &reference}) {
        filter->setFrequency(activeHz);
        for (int n = 0; n < 50; ++n) {
            filter->processSample(std::sin(0.1f * static_cast<float>(n)));
        }
    }
    paused.setFrequency(bypassHz);
    for (int n = 0; n < 30; ++n) {
        // A loud constant, so that a leak into the state would be plain to see.
        paused.processSample(5.0f);
    }
    paused.setFrequency(activeHz);
    for (int n = 0; n < 20; ++n) {
        const float x = std::cos(0.2f * static_cast<float>(n));
        ASSERT_EQ(paused.processSample(x), reference.processSample(x));
    }
}

// The bypass frequencies lie on the side where each kind passes through: 12000 Hz for the
// low-passes, 30 Hz for the high-pass.
TEST(FilterBypass, StateStaysFrozenAndResumes) {
    expectStateFrozenWhileBypassed<OnePoleLowPass>(2000.0f, 12000.0f);
    expectStateFrozenWhileBypassed<ButterworthLowPass>(2000.0f, 12000.0f);
    expectStateFrozenWhileBypassed<ButterworthHighPass>(2000.0f, 30.0f);
}

// With coefficients 0 and 1 the output is just the previous state, which is zero in a new filter,
// so no input gets through. This is not a bypass, which would return the input.
TEST(OnePoleLowPass, AtZeroHertzHoldsItsState) {
    OnePoleLowPass filter;
    filter.setFrequency(0.0f);
    EXPECT_EQ(filter.getInputCoefficient(), 0.0f);
    EXPECT_EQ(filter.getFeedbackCoefficient(), 1.0f);
    for (const float x : {1.0f, -3.0f, 100.0f}) {
        EXPECT_EQ(filter.processSample(x), 0.0f);
    }
}

TEST(OnePoleLowPass, ImpulseDecaysByBUntilItFlushesToExactZero) {
    OnePoleLowPass filter;
    filter.setFrequency(1000.0f);
    const double b = filter.getFeedbackCoefficient();
    // With an empty state the first output is the input coefficient itself; each later one is the
    // previous output times b.
    float previous = filter.processSample(1.0f);
    EXPECT_EQ(previous, filter.getInputCoefficient());
    int n = 1;
    for (;; ++n) {
        const float y = filter.processSample(0.0f);
        if (y == 0.0f) {
            break;
        }
        // Any output that isn't exactly zero must be at least the flush threshold.
        ASSERT_GE(std::fabs(y), 1e-8f);
        ASSERT_NEAR(y / previous, b, 1e-6) << n;
        previous = y;
        // From 0.1328 the decay by 0.8672 a step reaches 1e-8 after about 115 steps, so this limit
        // only ends the loop if the flush never happens.
        ASSERT_LT(n, 1000);
    }
    // The last value kept, times b, would have fallen below the threshold, so the flush came
    // neither early nor late.
    EXPECT_LT(previous * b, 1e-8) << "flushed on the first value below 1e-8";
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(filter.processSample(0.0f), 0.0f);
    }
}

// One cascaded call must equal two separate filters in a row, bit for bit, so both sections use
// the same coefficients but keep states of their own.
TEST(OnePoleLowPass, CascadedIsTwoSectionsInSeriesWithoutFlush) {
    OnePoleLowPass cascaded;
    OnePoleLowPass first;
    OnePoleLowPass second;
    for (OnePoleLowPass* filter : {&cascaded, &first, &second}) {
        filter->setFrequency(3000.0f);
    }
    for (int n = 0; n < 500; ++n) {
        const float x = std::sin(0.05f * static_cast<float>(n));
        ASSERT_EQ(cascaded.processSampleCascaded(x), second.processSample(first.processSample(x))) << n;
    }
    // A tiny steady input settles the cascade at the input instead of flushing it.
    OnePoleLowPass tiny;
    tiny.setFrequency(3000.0f);
    float y = 0.0f;
    for (int n = 0; n < 5000; ++n) {
        // The input of 1e-9 lies below the 1e-8 flush threshold, so a flush in either section
        // would hold the output at zero.
        y = tiny.processSampleCascaded(1e-9f);
    }
    EXPECT_NEAR(y, 1e-9f, 1e-12f);
}

TEST(OnePoleLowPass, CascadedFlushedSilencesTinyStatesAfterEachSection) {
    OnePoleLowPass filter;
    filter.setFrequency(3000.0f);
    for (int n = 0; n < 100; ++n) {
        // The first section's state is flushed on each call before it can build up, so the second
        // section has nothing to pass on.
        EXPECT_EQ(filter.processSampleCascadedFlushed(1e-9f), 0.0f);
    }
    // The flushed filter is used further without clearing; it can match a new one only because
    // both its states are exactly zero by now. On this louder signal the flush makes no
    // difference.
    OnePoleLowPass plain;
    plain.setFrequency(3000.0f);
    for (int n = 0; n < 300; ++n) {
        const float x = std::sin(0.05f * static_cast<float>(n));
        ASSERT_EQ(filter.processSampleCascadedFlushed(x), plain.processSampleCascaded(x)) << n;
    }
}

TEST(OnePoleLowPass, CascadedFormsFollowTheBypass) {
    OnePoleLowPass filter;
    filter.setFrequency(10000.0f);
    EXPECT_EQ(filter.processSampleCascaded(0.7f), 0.7f);
    // In bypass even a value below the flush threshold comes out unchanged.
    EXPECT_EQ(filter.processSampleCascadedFlushed(1e-9f), 1e-9f);
}

// At a quarter of the rate tan(pi / 4) is 1, so a0 = 1 / (2 + sqrt 2) = 0.2929, a1 is -2 times
// that, and b1 vanishes.
TEST(ButterworthHighPass, CoefficientsAtAQuarterOfTheSampleRate) {
    ButterworthHighPass filter;
    filter.setFrequency(44100.0f / 4.0f);
    EXPECT_NEAR(filter.getA0(), 0.2928932, 1e-7);
    EXPECT_NEAR(filter.getA1(), -0.5857864, 1e-7);
    EXPECT_NEAR(filter.getA2(), 0.2928932, 1e-7);
    EXPECT_NEAR(filter.getB1(), 0.0, 1e-7);
    EXPECT_NEAR(filter.getB2(), 0.1715729, 1e-7);
}

// Here k = tan(pi / 8) = 0.4142, so a0 = k^2 / (1 + sqrt 2 * k + k^2) = 0.1716 / 1.7574 = 0.0976,
// and a1 is twice a0.
TEST(ButterworthLowPass, CoefficientsAtAnEighthOfTheSampleRate) {
    ButterworthLowPass filter;
    filter.setFrequency(5512.5f);
    EXPECT_NEAR(filter.getA0(), 0.0976311, 1e-7);
    EXPECT_NEAR(filter.getA1(), 0.1952621, 1e-7);
    EXPECT_NEAR(filter.getA2(), 0.0976311, 1e-7);
    EXPECT_NEAR(filter.getB1(), -0.9428090, 1e-7);
    EXPECT_NEAR(filter.getB2(), 0.3333333, 1e-7);
}

TEST(Butterworth, DcSettlesAtOneThroughTheLowPassAndZeroThroughTheHighPass) {
    ButterworthLowPass low;
    ButterworthHighPass high;
    low.setFrequency(1000.0f);
    high.setFrequency(1000.0f);
    // Each output starts at the opposite of its expected end value, so neither check can pass
    // without the filters running.
    float lowOut = 0.0f;
    float highOut = 1.0f;
    for (int n = 0; n < 20000; ++n) {
        lowOut = low.processSample(1.0f);
        highOut = high.processSample(1.0f);
    }
    EXPECT_NEAR(lowOut, 1.0f, 1e-5f);
    EXPECT_NEAR(highOut, 0.0f, 1e-5f);
}

TEST(Butterworth, ResponseAtTheCornerAndAnOctaveAway) {
    // |H| of a second-order Butterworth: 1/sqrt(1 + (f/fc)^4) low-pass, with the bilinear
    // prewarp tan(pi f/fs) taking the place of f.
    const double fs = 44100.0;
    for (const double corner : {300.0, 2000.0}) {
        for (const double ratio : {0.5, 1.0, 2.0}) {
            const double hz = corner * ratio;
            // At the corner x is 1 and both filters give 1 / sqrt 2 = 0.7071. An octave below it x
            // is about 0.5, which gives about 0.970 for the low-pass and 0.243 for the high-pass.
            const double x = std::tan(std::numbers::pi * hz / fs) / std::tan(std::numbers::pi * corner / fs);
            ButterworthLowPass low;
            ButterworthHighPass high;
            low.setFrequency(static_cast<float>(corner));
            high.setFrequency(static_cast<float>(corner));
            EXPECT_NEAR(measuredGain(low, hz, fs), 1.0 / std::sqrt(1.0 + std::pow(x, 4)), 2e-3) << corner << " " << hz;
            EXPECT_NEAR(measuredGain(high, hz, fs), 1.0 / std::sqrt(1.0 + std::pow(1.0 / x, 4)), 2e-3)
                << corner << " " << hz;
        }
    }
}

// Setting the rate doesn't recompute the coefficients, so a caller has to set the frequency again
// afterwards, even to the same value, before the filter fits the new rate.
TEST(Filters, ASampleRateChangeAloneKeepsTheCoefficients) {
    ButterworthLowPass low;
    OnePoleLowPass onePole;
    low.setFrequency(1000.0f);
    onePole.setFrequency(1000.0f);
    const float a0 = low.getA0();
    const float a = onePole.getInputCoefficient();
    low.setSampleRate(48000.0f);
    onePole.setSampleRate(48000.0f);
    EXPECT_EQ(low.getA0(), a0);
    EXPECT_EQ(onePole.getInputCoefficient(), a);
    low.setFrequency(1000.0f);
    onePole.setFrequency(1000.0f);
    EXPECT_NE(low.getA0(), a0);
    EXPECT_NE(onePole.getInputCoefficient(), a);
}

// A used and cleared filter must match one that never ran. The frequency isn't set again after
// clear, so losing the coefficients would show as well as leftover state.
TEST(Filters, ClearZeroesTheStateAndKeepsTheSettings) {
    ButterworthHighPass high;
    ButterworthHighPass freshHigh;
    OnePoleLowPass onePole;
    OnePoleLowPass freshOnePole;
    for (auto* filter : {&high, &freshHigh}) {
        filter->setFrequency(500.0f);
    }
    for (auto* filter : {&onePole, &freshOnePole}) {
        filter->setFrequency(500.0f);
    }
    for (int n = 0; n < 10; ++n) {
        high.processSample(0.5f);
        // The cascaded form is used so that the state of both sections is filled and has to be
        // cleared.
        onePole.processSampleCascaded(0.5f);
    }
    high.clear();
    onePole.clear();
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(high.processSample(1.0f), freshHigh.processSample(1.0f));
        EXPECT_EQ(onePole.processSampleCascaded(1.0f), freshOnePole.processSampleCascaded(1.0f));
    }
}

}  // namespace
