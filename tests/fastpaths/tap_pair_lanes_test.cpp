// The tape echo's block in windows, both taps side by side in lanes (EchoRunner), in each
// build, against the plain loop that runs every part one frame at a time: the same outputs,
// the same filter, oscillator and line state, the same line contents, over blocks that run
// in turn on the same parts; and what the lanes say about the samples each line took being
// finite agrees with a scan of the line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/butterworth_filter.h"
#include "dsp/delay_line.h"
#include "dsp/silence.h"
#include "dsp/vector_variant.h"
#include "dsp/wave_lfo.h"
#include "effects/common/filtered_echo.h"
#include "effects/common/lost_state.h"
#include "effects/flutterecho/tap_pair_lanes.h"
#include "framework/output_mode.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;
using tape_echo::EchoSettings;

constexpr float kRate = 44100.0f;

// Everything that keeps state from block to block; the test holds two of these, one for each way
// of running.
struct Echo {
    ButterworthHighPass loCut;
    FilteredEcho<InterpolatingDelayLine> longEcho;
    FilteredEcho<InterpolatingDelayLine> shortEcho;
    WaveLfo lfo;
};

struct EchoCase {
    const char* name;
    // Delay of the long tap before the flutter; the short tap runs at half of it. The factory
    // setting's 15876 samples are 0.36 s at 44100 Hz.
    double delaySamples;
    double depth;  // the flutter's span as a share of the delay
    double feedback;
    float hiCutHz;  // above 9999 Hz: off
    float loCutHz;  // below 60 Hz: off
    float rateHz;
    int shape;
    // The left output then overwrites the input while the block runs, so a window has to read its
    // input before storing over it.
    bool inPlace;  // the input is the left output
    bool lost;     // now and then an input sample is infinite
};

// The delays run from a single sample to far past both lines. 131071 is one less than twice the
// long line's 65536, and its half, 65535.5, lies just below twice the short line's 32768.
const EchoCase kCases[] = {
    {"factory setting", 15876.0, 0.00625, 0.25, 3920.0f, 0.0f, 0.45f, 0, false, false},
    {"both cuts, deep fast flutter", 9000.0, 0.1, 0.7, 1500.0f, 200.0f, 6.0f, 1, false, false},
    {"no high cut, full feedback, in place", 4410.0, 0.05, 1.0, 10000.0f, 1000.0f, 2.0f, 2, true, false},
    {"shortest delay: the short tap reads what it just stored", 1.0, 0.1, 0.9, 5000.0f, 0.0f, 7.0f, 3, false, false},
    {"a few samples, wobbling across them", 3.0, 0.6, -0.8, 2000.0f, 100.0f, 5.0f, 0, true, false},
    {"taps wobbling across a window's length", 100.0, 0.5, 0.9, 4000.0f, 300.0f, 7.0f, 1, false, false},
    {"taps reaching round the whole lines", 131071.0, 0.0001, 0.6, 10000.0f, 0.0f, 7.0f, 0, true, false},
    {"taps beyond 2^24 samples, wrapping around the lines", 3.0e7, 0.1, 0.5, 3000.0f, 0.0f, 1.0f, 1, false, false},
    {"a delay that is no number", std::numeric_limits<double>::quiet_NaN(), 0.1, 0.5, 3000.0f, 0.0f, 1.0f, 0, false,
     false},
    {"infinite input samples", 2000.0, 0.05, 0.5, 10000.0f, 0.0f, 3.0f, 2, false, true},
};

void setUp(Echo& echo, const EchoCase& c) {
    echo.loCut.setSampleRate(kRate);
    echo.loCut.setFrequency(c.loCutHz);
    // Both taps get the same high cut. The lanes rely on this, as they are chosen by looking at
    // the long tap's filter alone.
    for (FilteredEcho<InterpolatingDelayLine>* tap : {&echo.longEcho, &echo.shortEcho}) {
        tap->setSampleRate(kRate);
        tap->lowPass.setFrequency(c.hiCutHz);
    }
    echo.longEcho.line.reserve(65536);
    echo.longEcho.line.setBufferLength(65536);
    // Half the long line's length, matching the halved delay of the short tap.
    echo.shortEcho.line.reserve(32768);
    echo.shortEcho.line.setBufferLength(32768);
    echo.lfo.setSampleRate(kRate);
    echo.lfo.setRate(c.rateHz);
    echo.lfo.selectShape(c.shape);
}

// The high cut in front of a line: a near-silent input runs the two flushed sections on zero.
float highCut(OnePoleLowPass::BlockState& part, float s) {
    return part.processSampleCascadedFlushed(isSilent(s) ? 0.0f : s);
}

// Rounds to a whole number by pushing the fraction out of the float: from 2^23 to 2^24 floats are
// 1 apart. 2.7 becomes 8388611 after the addition and 3 after the subtraction; a tie goes to the
// even number, so 2.5 gives 2.
float wholeTap(double samples) {
    const auto value = static_cast<float>(samples);
    // Values from 2^23 up are whole already. Written as a negation so that NaN also leaves here
    // unchanged.
    if (!(std::fabs(value) < 8388608.0f)) return value;
    // Working on the magnitude and restoring the sign keeps negative zero: -0.3 gives -0, which a
    // comparison by bits tells from +0.
    return std::copysign((std::fabs(value) + 8388608.0f) - 8388608.0f, value);
}

// Every part one frame at a time, in the order of the echo's signal path.
template <typename Mode>
void serialBlock(Echo& echo, const EchoSettings& s, const float* in, float* left, float* right, std::int32_t n) {
    ButterworthHighPass::BlockState lowCut = echo.loCut.beginBlock();
    FilteredEcho<InterpolatingDelayLine>::BlockState tapLong = echo.longEcho.beginBlock();
    FilteredEcho<InterpolatingDelayLine>::BlockState tapShort = echo.shortEcho.beginBlock();
    WaveLfo::BlockState wobble = echo.lfo.beginBlock();
    for (std::int32_t i = 0; i < n; ++i) {
        // Kept in a local because, in place, storing left[i] overwrites in[i].
        const float dry = in[i];
        const float x = lowCut.processSample(dry);
        const double d = s.baseDelay + static_cast<double>(wobble.tick()) * s.span;
        // Taking off half a sample turns the rounding into a floor for fractional delays: 100.3
        // gives 99.8 and then 100. Whole delays meet the tie rule, so 100 stays 100 but 101 gives
        // 100.5 and also ends at 100.
        tapLong.line.setFractionalDelay(wholeTap(d - 0.5));
        tapShort.line.setFractionalDelay(wholeTap(d * 0.5 - 0.5));
        // The taps feed each other crosswise. Both inputs are formed from the outputs of the
        // previous frame, so neither output may be updated until both have been computed; after
        // the first frame of a block these are the values stored a few lines below.
        const auto intoLong = static_cast<float>(x + s.loopGain * tapShort.output);
        const auto intoShort = static_cast<float>(x + s.loopGain * tapLong.output);
        // Line and filter run after this frame's delay has been set, so the tap is read at the new
        // position.
        const float fromLong = tapLong.line.processSampleInterpolated(highCut(tapLong.lowPass, intoLong));
        const float fromShort = tapShort.line.processSampleInterpolated(highCut(tapShort.lowPass, intoShort));
        tapLong.output = fromLong;
        tapShort.output = fromShort;
        const double drySignal = s.direct * dry;
        // The sum is formed in double and rounded to float once. Another order of additions or an
        // earlier rounding could change the last bit, which the comparison would report.
        Mode::store(left[i], static_cast<float>(drySignal + static_cast<double>(fromLong) * s.aLeft +
                                                static_cast<double>(fromShort) * s.bLeft));
        Mode::store(right[i], static_cast<float>(drySignal + static_cast<double>(fromLong) * s.aRight +
                                                 static_cast<double>(fromShort) * s.bRight));
    }
    // Hands the states back, so the next block carries on from them and sameEcho can compare them.
    echo.loCut.endBlock(lowCut);
    echo.longEcho.endBlock(tapLong);
    echo.shortEcho.endBlock(tapShort);
    echo.lfo.endBlock(wobble);
}

// Runs the block in lanes and answers whether the lanes found that each line took only
// finite samples, as a scan of what each line took says.
template <typename Mode>
::testing::AssertionResult lanesBlock(Echo& echo, const EchoSettings& s, VectorVariant variant, const float* in,
                                      float* left, float* right, std::int32_t n) {
    tape_echo::EchoParts parts{echo.loCut.beginBlock(), echo.longEcho.beginBlock(), echo.shortEcho.beginBlock(),
                               echo.lfo.beginBlock()};
    // The runner is picked once per block, by build and by whether the high cut is in use, so
    // neither question has to be asked per frame.
    tape_echo::echoRunner<Mode>(variant, !parts.longTap.lowPass.bypassed)(parts, s, {in, left, right, n});
    // The parts go back to the echo first, since the scans below read the lines through it.
    echo.loCut.endBlock(parts.lowCut);
    echo.longEcho.endBlock(parts.longTap);
    echo.shortEcho.endBlock(parts.shortTap);
    echo.lfo.endBlock(parts.wobble);
    // Both directions count as failures: missing a sample that is not finite, and reporting one
    // that the line did not take.
    if (parts.longStoredFinite() != lastBlockFinite(echo.longEcho.line, n))
        return ::testing::AssertionFailure() << "the long line's samples are not watched right";
    if (parts.shortStoredFinite() != lastBlockFinite(echo.shortEcho.line, n))
        return ::testing::AssertionFailure() << "the short line's samples are not watched right";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameTap(const FilteredEcho<InterpolatingDelayLine>& expected,
                                   const FilteredEcho<InterpolatingDelayLine>& actual) {
    if (auto same = sameBits(expected.output, actual.output); !same) return same << " (last output)";
    // beginBlock() serves here only to look at the filter's state; without a matching endBlock()
    // nothing is handed back.
    const OnePoleLowPass::BlockState cutE = expected.lowPass.beginBlock(), cutA = actual.lowPass.beginBlock();
    if (auto same = sameBits(cutE.y, cutA.y); !same) return same << " (high cut, first section)";
    if (auto same = sameBits(cutE.y2, cutA.y2); !same) return same << " (high cut, second section)";
    const InterpolatingDelayLine& lineE = expected.line;
    const InterpolatingDelayLine& lineA = actual.line;
    // Positions are compared as well as contents, because equal buffers read from different places
    // would part in the next block.
    if (lineE.getCurrentSamplePos() != lineA.getCurrentSamplePos() ||
        lineE.getDelayLinePos() != lineA.getDelayLinePos() || lineE.getDelayInSamples() != lineA.getDelayInSamples())
        return ::testing::AssertionFailure() << "line positions differ";
    if (auto same = sameBits(lineE.getWholeDelay(), lineA.getWholeDelay()); !same) return same << " (whole delay)";
    if (auto same = sameBits(lineE.getExactDelay(), lineA.getExactDelay()); !same) return same << " (exact delay)";
    const InterpolatingDelayLine::BlockState bufferE = lineE.beginBlock(), bufferA = lineA.beginBlock();
    // Goes through the whole buffer, the mask being its last index, so a stray write far from the
    // block's own samples is found too.
    for (unsigned k = 0; k <= bufferE.mask; ++k)
        if (auto same = sameBits(bufferE.buffer[k], bufferA.buffer[k]); !same)
            return same << " (line sample " << k << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameEcho(const Echo& expected, const Echo& actual) {
    const ButterworthFilter::BlockState cutE = expected.loCut.beginBlock(), cutA = actual.loCut.beginBlock();
    for (const auto& [e, a] : {std::pair{cutE.x1, cutA.x1}, {cutE.x2, cutA.x2}, {cutE.y1, cutA.y1}, {cutE.y2, cutA.y2}})
        if (auto same = sameBits(e, a); !same) return same << " (Lo Cut)";
    // A drift in the oscillator might not yet show in this block's outputs, but it would shift the
    // delays of the next.
    if (auto same = sameBits(expected.lfo.getPosition(), actual.lfo.getPosition()); !same) return same << " (flutter)";
    if (auto same = sameTap(expected.longEcho, actual.longEcho); !same) return same << " (long tap)";
    if (auto same = sameTap(expected.shortEcho, actual.shortEcho); !same) return same << " (short tap)";
    return ::testing::AssertionSuccess();
}

template <typename Mode>
void checkEcho(const EchoCase& c, VectorVariant variant, std::uint32_t seed) {
    fastpaths::Random random(seed);
    Echo serial, lanes;
    setUp(serial, c);
    setUp(lanes, c);
    // The span is a share of the delay, rounded to float: 15876 * 0.00625 gives about 99.2 samples
    // for the factory setting.
    const EchoSettings s{c.delaySamples, static_cast<float>(c.delaySamples * c.depth), c.feedback, 0.3,
                         0.45, 0.05, -0.2, 0.6};
    // All blocks run on the same two echoes, so each starts from what the last one left. The empty
    // block comes first and must change nothing.
    for (const std::int32_t n : {0, 1, 61, 512, 63, 64, 65, 3, 200, 1}) {
        SCOPED_TRACE(::testing::Message() << "block of " << n);
        std::vector<float> in(static_cast<std::size_t>(n)), left(in.size()), right(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            // The chance is drawn only for the lossy case, where about one sample in a hundred
            // becomes infinite.
            in[i] = c.lost && random.chance(0.01) ? std::numeric_limits<float>::infinity() : random.sample();
            left[i] = random.sample();
            right[i] = random.sample();
        }
        // In place, the left buffer starts out holding the input, so the accumulating mode adds
        // the echo to the input itself.
        std::vector<float> expectedLeft = c.inPlace ? in : left, expectedRight = right;
        // Copied before the plain loop writes, so both runs begin with the same buffers.
        std::vector<float> actualLeft = expectedLeft, actualRight = expectedRight;
        serialBlock<Mode>(serial, s, c.inPlace ? expectedLeft.data() : in.data(), expectedLeft.data(),
                          expectedRight.data(), n);
        ASSERT_TRUE(lanesBlock<Mode>(lanes, s, variant, c.inPlace ? actualLeft.data() : in.data(), actualLeft.data(),
                                     actualRight.data(), n));
        for (std::size_t i = 0; i < in.size(); ++i) {
            ASSERT_TRUE(sameBits(expectedLeft[i], actualLeft[i])) << "left, frame " << i;
            ASSERT_TRUE(sameBits(expectedRight[i], actualRight[i])) << "right, frame " << i;
        }
        // Comparing after every block pins a difference in state to the block that caused it, even
        // if the outputs still agree.
        ASSERT_TRUE(sameEcho(serial, lanes));
    }
}

void checkEveryCase(VectorVariant variant) {
    std::uint32_t seed = 1;
    for (const EchoCase& c : kCases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope ends this trace before the next begins, so a failure names only its
            // own mode.
            SCOPED_TRACE("accumulating");
            // Both modes, and both builds, use the same seed for a case, so they are given the
            // same signal.
            checkEcho<AddToOutput>(c, variant, seed);
        }
        {
            SCOPED_TRACE("replacing");
            checkEcho<WriteToOutput>(c, variant, seed);
        }
        ++seed;
    }
}

TEST(TapPairLanes, BaselineBuildMatchesThePlainLoop) { checkEveryCase(VectorVariant::baseline); }

TEST(TapPairLanes, WideBuildMatchesThePlainLoop) {
    // GTEST_SKIP returns from the test, so the wide build is never entered on a processor that
    // cannot run it.
    if (!wideVariantRuns()) GTEST_SKIP() << "this processor lacks the wider vectors";
    checkEveryCase(VectorVariant::wide);
}

}  // namespace
