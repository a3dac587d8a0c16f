/*
 * Steps the oscillators by advance() and checks the angle they report, which is the angle step
 * times the elapsed time plus an offset. The step is the rate times the range of one cycle: 2 pi,
 * 4 or 1 depending on the type. The offset starts at one full turn and is moved by a rate change
 * so that the angle does not jump. Sample rates are chosen so that the expected times are easy to
 * follow by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/phase_oscillator.h"

namespace {

// One advance adds 1/32768 s, a power of two, so the summed time stays exact and the tests below
// can compare with equality.
template <typename Oscillator>
void runAtTableRate(Oscillator& oscillator) {
    oscillator.setSampleRate(32768.0f);
    oscillator.setRate(1.0f);
}

TEST(RadianOscillator, OneCyclePerTableSpansTwoPi) {
    RadianOscillator oscillator;
    runAtTableRate(oscillator);
    EXPECT_EQ(oscillator.getAngleStep(), 6.2831855f);
    EXPECT_EQ(oscillator.getAngleOffset(), 6.2831855f);
    for (int i = 0; i < 8192; ++i) {
        oscillator.advance();
    }
    // 8192 advances make a quarter second: a quarter turn on top of the full turn of the offset.
    EXPECT_NEAR(oscillator.angle(), 2.0 * std::numbers::pi * 1.25, 1e-6);
    EXPECT_EQ(static_cast<float>(std::sin(static_cast<double>(oscillator.angle()))), 1.0f);
}

TEST(QuadrantOscillator, TriangleOfTheAngleReachesItsCorners) {
    QuadrantOscillator oscillator;
    runAtTableRate(oscillator);
    EXPECT_EQ(oscillator.getAngleStep(), 4.0f);
    const struct {
        int advances;
        float value;
    } corners[] = {{0, 0.0f}, {8192, 1.0f}, {16384, 0.0f}, {24576, -1.0f}, {32768, 0.0f}};
    // Carries over from corner to corner, so all five are points of one run of 32768 advances.
    int done = 0;
    for (const auto& c : corners) {
        for (; done < c.advances; ++done) {
            oscillator.advance();
        }
        // The offset is left out here. At 8192 advances the argument is 4 * 0.25 = 1, the upper
        // corner.
        EXPECT_EQ(QuadrantOscillator::triangle(oscillator.getAngleStep() * oscillator.getTime()), c.value) << c.advances;
    }
}

TEST(QuadrantOscillator, TriangleHasPeriodFourAndStartsRising) {
    const struct {
        float q;
        float value;
    } cases[] = {{0.0f, 0.0f},  {0.5f, 0.5f},  {1.0f, 1.0f},   {1.5f, 0.5f},  {2.0f, 0.0f},   {2.5f, -0.5f},
                 {3.0f, -1.0f}, {3.5f, -0.5f}, {4.0f, 0.0f},   {4.25f, 0.25f}, {7.0f, -1.0f}, {-1.0f, -1.0f},
                 {-0.5f, -0.5f}, {0.125f, 0.125f}, {2.875f, -0.875f}, {401.0f, 1.0f}};
    // Arguments outside one cycle fold back into it: 401 = 100 * 4 + 1 gives 1, and -0.5 lies
    // where 3.5 does.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(QuadrantOscillator::triangle(c.q), c.value) << c.q;
    }
    EXPECT_TRUE(std::isnan(QuadrantOscillator::triangle(std::nanf(""))));
}

TEST(PhaseOscillator, RangeOfOneCycleTakesEffectWithTheNextUpdate) {
    RadianOscillator radian;
    QuadrantOscillator quadrant;
    PhaseOscillator cycles;
    EXPECT_EQ(radian.phaseRange(), 6.2831855f);
    EXPECT_EQ(quadrant.phaseRange(), 4.0f);
    EXPECT_EQ(cycles.phaseRange(), 1.0f);
    EXPECT_EQ(radian.getAngleStep(), 1.0f) << "constructed as a plain phase oscillator";
    // Until this call the step is that of range 1, whatever the type; the setters in
    // runAtTableRate bring in the type's own range as well.
    radian.update();
    EXPECT_EQ(radian.getAngleStep(), 6.2831855f);
}

TEST(PhaseOscillator, PhaseDegreesAreTheShareOfTheCycleReachedByTime) {
    PhaseOscillator oscillator;
    oscillator.setRate(2.0f);
    oscillator.setSampleRate(10.0f / 3.0f);  // one advance adds 0.3 s
    oscillator.advance();
    EXPECT_NEAR(oscillator.getPhaseDegrees(), 216.0f, 1e-3f);
}

// At time 0.1 and the initial rate of 1 the angle is 1 + 0.1 = 1.1. Rate 5 covers 0.5 in that
// time, so the offset has to drop to 0.6; rate 0.25 covers 0.025 and raises it to 1.075.
TEST(PhaseOscillator, RateChangeWhileRunningKeepsTheAngle) {
    for (const float newRate : {5.0f, 0.25f, 3.0f}) {
        PhaseOscillator oscillator;
        oscillator.setSampleRate(10.0f);  // time 0.1 after one advance
        oscillator.advance();
        const float before = oscillator.angle();
        oscillator.setRate(newRate);
        EXPECT_EQ(oscillator.getRate(), newRate);
        EXPECT_NEAR(oscillator.angle(), before, 1e-6f) << newRate;
    }
    PhaseOscillator oscillator;
    oscillator.setSampleRate(10.0f);
    oscillator.advance();
    oscillator.setRate(5.0f);
    // phase 360 - 144 = 216 degrees: one cycle of range 1 times 216/360
    EXPECT_NEAR(oscillator.getAngleOffset(), 0.6f, 1e-6f);
}

// At time 0 both rates have covered nothing, so the offset needs no correction.
TEST(PhaseOscillator, RateBeforeTheFirstSampleKeepsThePhase) {
    PhaseOscillator oscillator;
    oscillator.setRate(3.0f);
    EXPECT_EQ(oscillator.getAngleStep(), 3.0f);
    EXPECT_EQ(oscillator.getAngleOffset(), 1.0f);
}

TEST(PhaseOscillator, ResetReturnsToTimeZeroAndAFullTurn) {
    PhaseOscillator oscillator;
    oscillator.setSampleRate(10.0f);
    oscillator.advance();
    oscillator.setRate(5.0f);
    oscillator.reset();
    EXPECT_EQ(oscillator.getTime(), 0.0f);
    EXPECT_EQ(oscillator.getSampleCount(), 0);
    EXPECT_EQ(oscillator.getAngleOffset(), 1.0f);
    EXPECT_EQ(oscillator.angle(), 1.0f);
}

TEST(PhaseOscillator, SampleRateChangeKeepsTime) {
    PhaseOscillator oscillator;
    oscillator.setSampleRate(4.0f);
    oscillator.advance();
    oscillator.setSampleRate(8.0f);
    // Time is a running sum, not count divided by rate: the first advance stays 0.25 s and the
    // next adds 0.125 s.
    EXPECT_EQ(oscillator.getTime(), 0.25f);
    oscillator.advance();
    EXPECT_EQ(oscillator.getTime(), 0.375f);
    EXPECT_EQ(oscillator.getSampleCount(), 2);
}

}  // namespace
