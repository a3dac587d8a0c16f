/*
 * Drives a delay line sample by sample and checks where samples come out, how the buffer grows and
 * wraps, and how delays in milliseconds become whole samples. The buffer in use is a power of two,
 * so a mask wraps the read and write indices. Setting a delay restarts both indices but keeps the
 * stored samples unless the line has to grow, so the order of setBufferLength, setDelay and
 * processSample calls matters in these tests. A revision constant selects the expected results
 * where two revisions differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dsp/delay_line.h"
#include "dsp/revision.h"

namespace {

// The call (counted from 1) on which a unit impulse fed at call 1 comes out, or 0.
int impulseReturnCall(DelayLine& line, int calls) {
    // A delay of d samples returns d + 1, since a delay of 0 gives the input back on the same
    // call. The exact comparison works because the line passes samples on unscaled.
    for (int call = 1; call <= calls; ++call) {
        if (line.processSample(call == 1 ? 1.0f : 0.0f) == 1.0f) {
            return call;
        }
    }
    return 0;
}

TEST(DelayLine, ConstructedWithAZeroed32768SampleBufferAndNoDelay) {
    DelayLine line;
    EXPECT_EQ(line.getBufferLength(), 32768);
    EXPECT_EQ(line.getMask(), 32767);
    EXPECT_EQ(line.getDelayInSamples(), 0);
    EXPECT_EQ(line.getDelayInMilliSecs(), 0.0f);
    // A new line has its indices at 0; setting a delay moves them to one before the start instead.
    EXPECT_EQ(line.getDelayLinePos(), 0);
    EXPECT_EQ(line.getCurrentSamplePos(), 0);
    for (int i = 0; i < 70000; ++i) {
        ASSERT_EQ(line.processSample(0.0f), 0.0f) << i;
    }
}

// The length is the smallest power of two strictly above the request, held between 128 and 262144:
// 127 gives 128, 128 already gives 256, and 262144 stays at the upper limit. Zero and negative
// requests give 128.
TEST(DelayLine, BufferLengthIsTheNextPowerOfTwoAboveTheRequestWithinLimits) {
    const struct {
        int requested;
        int length;
    } cases[] = {{28800, 32768},  {127, 128},      {128, 256},      {0, 128},           {-5, 128},
                 {255, 256},      {256, 512},      {131071, 131072}, {131072, 262144}, {262144, 262144},
                 {1 << 30, 262144}, {std::numeric_limits<int>::max(), 262144}};
    for (const auto& c : cases) {
        DelayLine line;
        line.setBufferLength(c.requested);
        EXPECT_EQ(line.getMask(), c.length - 1) << c.requested;
        // A shorter request keeps the allocation; the second revision keeps reporting it.
        const int expectedLength = kBufferLengthKeepsAllocation ? std::max(c.length, 32768) : c.length;
        EXPECT_EQ(line.getBufferLength(), expectedLength) << c.requested;
    }
}

TEST(DelayLine, GrowingClearsTheBufferShrinkingKeepsItsContents) {
    DelayLine line;
    line.setDelayInSamples(0);
    // Fills the whole first buffer with ones, so that any slot kept after shrinking is
    // recognisable.
    for (int i = 0; i < 32768; ++i) {
        line.processSample(1.0f);
    }
    line.setBufferLength(100);  // 128 samples in use, old contents kept
    // The read starts at slot 128 - 10 = 118, which hasn't been written since the shrink, so the 1
    // that comes out is old content.
    line.setDelayInSamples(10);
    EXPECT_EQ(line.processSample(0.0f), 1.0f);

    line.setDelayInSamples(40000);  // beyond any length so far: grows to 65536, zeroed
    EXPECT_EQ(line.getBufferLength(), 65536);
    EXPECT_EQ(line.getMask(), 65535);
    // These 40000 outputs come from slots not yet written since the growth, so a single leftover 1
    // would show here. The next call returns the first sample fed in.
    for (int i = 0; i < 40000; ++i) {
        ASSERT_EQ(line.processSample(1.0f), 0.0f) << i;
    }
    EXPECT_EQ(line.processSample(1.0f), 1.0f);
}

TEST(DelayLine, ClearZeroesTheBuffer) {
    DelayLine line;
    for (int i = 0; i < 32768; ++i) {
        line.processSample(1.0f);
    }
    line.clear();
    for (int i = 0; i < 32768; ++i) {
        ASSERT_EQ(line.processSample(0.0f), 0.0f) << i;
    }
}

// The sample is stored before the read, so equal indices give back the current input. Even 1e-20
// must pass unchanged: the line doesn't flush tiny values.
TEST(DelayLine, WithDelayZeroOutputIsTheInput) {
    DelayLine line;
    line.setDelayInSamples(0);
    for (const float x : {0.5f, -1.0f, 3.25f, 0.0f, 1e-20f}) {
        EXPECT_EQ(line.processSample(x), x);
    }
}

TEST(DelayLine, ImpulseComesOutAfterTheDelay) {
    const struct {
        int delay;
        int call;  // 0: never within 70000 calls
    } cases[] = {{1, 2}, {2, 3}, {100, 101}, {1000, 1001}, {32767, 32768},
                 // a delay as long as the buffer grows the line rather than reading the write index
                 {32768, 32769}};
    for (const auto& c : cases) {
        DelayLine line;
        line.setDelayInSamples(c.delay);
        EXPECT_EQ(line.getDelayInSamples(), c.delay);
        EXPECT_EQ(impulseReturnCall(line, 70000), c.call) << c.delay;
    }
}

// Both indices advance before they are used, so -1 makes the next write land in slot 0. For a
// delay of 440 the read index is 32768 - 440 - 1 = 32327.
TEST(DelayLine, SetDelayRestartsBothIndicesBeforeTheBufferStart) {
    for (const int delay : {0, 1, 440, 32767}) {
        DelayLine line;
        line.processSample(0.5f);
        line.setDelayInSamples(delay);
        EXPECT_EQ(line.getCurrentSamplePos(), -1);
        EXPECT_EQ(line.getDelayLinePos(), ((-delay) & 32767) - 1) << delay;
    }
}

TEST(DelayLine, ADelayChangeReadsOlderMaterialFromTheKeptContents) {
    DelayLine line;
    line.setBufferLength(100);  // 128 in use
    line.setDelayInSamples(0);
    // Exactly 128 calls fill the part in use once, from slot 0 on, without overwriting any of it.
    for (int i = 1; i <= 128; ++i) {
        line.processSample(static_cast<float>(i));  // index i - 1 holds i
    }
    line.setDelayInSamples(10);
    // The read restarts 10 samples behind index 0, at index 118, which holds 119.
    EXPECT_EQ(line.processSample(0.0f), 119.0f);
}

// Rounding in the float ms-per-sample leaves 10 ms at 44100 Hz just short of 441 samples, and
// truncation makes it 440. At 1000 Hz the factor is exactly 1, so 10 ms gives 10. Rounding to
// nearest would change the delay and with it the sound.
TEST(DelayLine, MillisecondsConvertWithTheFloatMsPerSampleAndTruncate) {
    const struct {
        float ms;
        float hz;
        int samples;
    } cases[] = {{10.0f, 44100.0f, 440}, {10.0f, 48000.0f, 479},   {10.0f, 1000.0f, 10},
                 {10.9999f, 1000.0f, 10}, {500.0f, 44100.0f, 22049}, {0.0f, 44100.0f, 0},
                 {6.0f, 44100.0f, 264}};
    for (const auto& c : cases) {
        DelayLine line;
        line.setSampleRate(c.hz);
        line.setDelayInMs(c.ms);
        EXPECT_EQ(line.getDelayInMilliSecs(), c.ms);
        EXPECT_EQ(line.getDelayInSamples(), c.samples) << c.ms << " ms at " << c.hz << " Hz";
    }
}

TEST(DelayLine, ALongerDelayInMillisecondsGrowsTheLine) {
    DelayLine line;
    line.setSampleRate(96000.0f);
    line.setDelayInMs(1000.0f);
    // A bound rather than an equality, as float rounding may leave the result a little under
    // 96000. Either way the next power of two is 131072.
    EXPECT_GT(line.getDelayInSamples(), 95990);
    EXPECT_EQ(line.getMask(), 131071);
}

// NaN becomes 0 and values beyond int are held at its limits, since converting them directly would
// be undefined in C++. The reported delay keeps the extreme value; only the read index is wrapped.
TEST(DelayLine, WildMillisecondsGiveADefinedDelay) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float ms;
        int samples;
    } cases[] = {{std::nanf(""), 0},
                 {inf, std::numeric_limits<int>::max()},
                 {-inf, std::numeric_limits<int>::min()},
                 {1e30f, std::numeric_limits<int>::max()},
                 {-1e30f, std::numeric_limits<int>::min()}};
    for (const auto& c : cases) {
        DelayLine line;
        line.setDelayInMs(c.ms);
        EXPECT_EQ(line.getDelayInSamples(), c.samples) << c.ms;
        // The index is advanced before the read, so -1 up to mask - 1 is the range that lands
        // inside the buffer.
        EXPECT_GE(line.getDelayLinePos(), -1);
        EXPECT_LT(line.getDelayLinePos(), line.getMask());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(line.processSample(0.0f), 0.0f);
        }
    }
}

// A delay already in the table stays, others go up to the next entry, and the smallest result is
// 3, even for 2. 70000 is not a prime but is kept, as the table offers nothing for it. The line
// grows where the prime needs it: 65522 becomes 65537, which no longer fits 65536 slots.
TEST(DelayLine, RoundDelayToPrimeTakesTheNextTablePrime) {
    const struct {
        int delay;
        int prime;
        int mask;
    } cases[] = {{0, 3, 32767},          {1, 3, 32767},          {2, 3, 32767},     {3, 3, 32767},
                 {100, 101, 32767},      {32768, 32771, 65535},  {65521, 65521, 65535},
                 {65522, 65537, 131071}, {70000, 70000, 131071}};
    for (const auto& c : cases) {
        DelayLine line;
        line.setDelayInSamples(c.delay);
        // Moves the indices off their start, so that the -1 checked below shows a restart by the
        // rounding, even where the delay was already prime.
        line.processSample(1.0f);
        line.roundDelayToPrime();
        EXPECT_EQ(line.getDelayInSamples(), c.prime) << c.delay;
        EXPECT_EQ(line.getMask(), c.mask) << c.delay;
        EXPECT_EQ(line.getCurrentSamplePos(), -1);
    }
}

TEST(DelayLine, ARequestAboveTheReportedLengthGrowsTheLine) {
    // After asking for a short buffer, the first revision reports 128 and grows for a delay
    // of 1000; the second still reports the 32768 it holds and wraps the delay by 128.
    DelayLine line;
    line.setBufferLength(100);
    line.setDelayInSamples(1000);
    if constexpr (kBufferLengthKeepsAllocation) {
        EXPECT_EQ(line.getBufferLength(), 32768);
        EXPECT_EQ(line.getMask(), 127);
        // The delay wraps within the 128 slots in use: 1000 % 128 = 104, so the impulse returns on
        // call 105.
        EXPECT_EQ(impulseReturnCall(line, 2000), 1000 % 128 + 1);
    } else {
        EXPECT_EQ(line.getBufferLength(), 1024);
        EXPECT_EQ(line.getMask(), 1023);
        EXPECT_EQ(impulseReturnCall(line, 2000), 1001);
    }
}

// The text is compared whole, tabs and padding included. A negative ms is a marker of the table
// for leaving the delay unset, which shows the indices at 0 rather than after a restart.
TEST(DelayLine, DumpWritesTheDelayFields) {
    const struct {
        float ms;
        std::string text;
    } cases[] = {
        {-1.0f,  // a fresh line
         "-----\n-->OpAudioPart\t[samplingRate        ] = 44100.000000\n"
         "[delayInMilliSecs    ] = 0.000000\t[delayInSamples      ] = 0\n"
         "[delayLinePos        ] = 0\t[currentSamplePos    ] = 0\n"},
        {10.0f,
         "-----\n-->OpAudioPart\t[samplingRate        ] = 44100.000000\n"
         "[delayInMilliSecs    ] = 10.000000\t[delayInSamples      ] = 440\n"
         "[delayLinePos        ] = 32327\t[currentSamplePos    ] = -1\n"},
    };
    for (const auto& c : cases) {
        DelayLine line;
        if (c.ms >= 0.0f) {
            line.setDelayInMs(c.ms);
        }
        testing::internal::CaptureStderr();
        line.dump();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
    }
}

// The milliseconds are converted only when the delay is set. After a rate change the delay must be
// set again to last as long as before: 10 ms at 96000 Hz would be about 960 samples, not 440.
TEST(DelayLine, SampleRateChangeKeepsTheDelayInSamples) {
    DelayLine line;
    line.setDelayInMs(10.0f);
    line.setSampleRate(96000.0f);
    EXPECT_EQ(line.getDelayInSamples(), 440);
}

}  // namespace
