/*
 * Feeds a known signal through InterpolatingDelayLine one sample at a time and compares the output
 * with the input it should come from. The helper run sets the delay again before every sample, and
 * most cases start from a fresh line, which reads as zero until input reaches the delay. Later
 * cases cover delays longer than the buffer, delays that are negative or not finite, and a change
 * from a whole-sample delay to a fractional one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/delay_line.h"

namespace {

// A test signal without repeats, so that a wrong read position shows.
std::vector<float> ramp(int count) {
    std::vector<float> signal(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        signal[static_cast<std::size_t>(n)] = std::sin(0.37f * static_cast<float>(n)) + 0.001f * static_cast<float>(n);
    }
    return signal;
}

std::vector<float> run(InterpolatingDelayLine& line, float delay, const std::vector<float>& in) {
    std::vector<float> out;
    for (const float x : in) {
        line.setFractionalDelay(delay);
        out.push_back(line.processSampleInterpolated(x));
    }
    return out;
}

// Delay 0 returns the sample just passed in, so the write has to come before the read. Equality is
// exact: at a whole delay no part of a neighbour may be mixed in.
TEST(InterpolatingDelayLine, WholeDelaysReturnTheInputThatManySamplesAgoExactly) {
    const auto in = ramp(600);
    for (const float delay : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 7.0f, 100.0f, 257.0f}) {
        InterpolatingDelayLine line;
        const auto out = run(line, delay, in);
        const auto d = static_cast<std::size_t>(delay);
        for (std::size_t n = 0; n < in.size(); ++n) {
            ASSERT_EQ(out[n], n >= d ? in[n - d] : 0.0f) << "delay " << delay << " sample " << n;
        }
    }
}

TEST(InterpolatingDelayLine, FractionalDelaysMixTheTwoNeighbouringSamples) {
    // d = w + f reads (1 - f) times the input of w samples ago plus f times that of w + 1.
    const auto in = ramp(400);
    for (const float delay : {0.5f, 2.25f, 10.75f, 0.999f, 99.125f}) {
        InterpolatingDelayLine line;
        const auto out = run(line, delay, in);
        const auto whole = static_cast<std::size_t>(std::floor(delay));
        const double f = delay - std::floor(delay);
        // Starts where the older neighbour exists: for 2.25, whole is 2 and f is 0.25, so sample 3
        // is 0.75 * in[1] + 0.25 * in[0].
        for (std::size_t n = whole + 1; n < in.size(); ++n) {
            const double expected = (1.0 - f) * in[n - whole] + f * in[n - whole - 1];
            ASSERT_NEAR(out[n], expected, 1e-6) << "delay " << delay << " sample " << n;
        }
    }
}

TEST(InterpolatingDelayLine, FractionalDelayKeepsTheExactAndTheWholeDelay) {
    const struct {
        float delay;
        int whole;  // d - 0.5 rounded to nearest, halves to even
    } cases[] = {{0.0f, 0}, {0.25f, 0}, {2.25f, 2}, {2.75f, 2}, {3.0f, 2}, {4.0f, 4}, {511.5f, 511}};
    for (const auto& c : cases) {
        InterpolatingDelayLine line;
        line.setFractionalDelay(c.delay);
        EXPECT_EQ(line.getDelayInSamples(), c.whole) << c.delay;
        EXPECT_EQ(line.getWholeDelay(), static_cast<float>(c.whole));
        EXPECT_EQ(line.getExactDelay(), c.delay);
        EXPECT_EQ(line.getCurrentSamplePos(), 0) << "indices stay where they are";
    }
}

TEST(InterpolatingDelayLine, DelaysBeyondTheBufferWrapAroundIt) {
    const struct {
        int bufferRequest;
        float delay;
        float sameAs;
    } cases[] = {{28800, 32771.0f, 3.0f}, {28800, 32768.5f, 0.5f}, {4800, 11520.0f, 3328.0f}};
    const auto in = ramp(12000);
    for (const auto& c : cases) {
        InterpolatingDelayLine wrapped;
        InterpolatingDelayLine plain;
        wrapped.setBufferLength(c.bufferRequest);
        plain.setBufferLength(c.bufferRequest);
        EXPECT_EQ(run(wrapped, c.delay, in), run(plain, c.sameAs, in)) << c.delay;
    }
}

TEST(InterpolatingDelayLine, WildDelaysStillReadStoredSamples) {
    const float inf = std::numeric_limits<float>::infinity();
    const auto in = ramp(300);
    for (const float delay : {std::nanf(""), inf, -inf, 1e30f, -1e30f, 3e9f, -0.3f, -5.0f}) {
        InterpolatingDelayLine line;
        for (const float y : run(line, delay, in)) {
            ASSERT_TRUE(std::isfinite(y)) << delay;
            // The largest input is below 1 + 0.001 * 299 = 1.299, and a mix with weights from 0 to
            // 1 cannot exceed it.
            ASSERT_LE(std::fabs(y), 1.3f) << delay;
        }
    }
}

TEST(InterpolatingDelayLine, WritesStayInsideTheBufferAfterAWholeSampleDelayWasSet) {
    InterpolatingDelayLine line;
    line.setDelayInSamples(5);  // restarts the write index before the buffer start
    line.setFractionalDelay(0.0f);
    EXPECT_EQ(line.processSampleInterpolated(0.75f), 0.75f);
}

}  // namespace
