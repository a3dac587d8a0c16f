// The two chorus voices run side by side in lanes (VoicePairRunner), in each build and with
// each combination of filters in use, against the voices run one after the other, one
// frame at a time: the same outputs, the same filter and loop state, the same lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dsp/delay_line.h"
#include "dsp/silence.h"
#include "dsp/vector_variant.h"
#include "effects/chorus_common/chorus_voice.h"
#include "effects/chorus_common/voice_pair_lanes.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using chorus::FilteredVoice;
using chorus::kChunkFrames;
using fastpaths::sameBits;
using Tap = InterpolatingDelayLine::Tap;

constexpr float kRate = 44100.0f;

struct PairCase {
    const char* name;
    float loCutHz;    // below 60 Hz: Lo Cut off
    float cutoffHz;   // above 9999 Hz: the low-pass off
    double feedback;  // with none, near-silent inputs reach the loop as they are
    int preDelay;
};

// Feedback takes both signs and reaches zero and full strength, and the pre-delay differs in each
// case, so a runner that fits just one filter combination or one sign can't pass them all.
const PairCase kCases[] = {
    {"both filters", 300.0f, 2500.0f, 0.9, 3},
    {"Lo Cut only", 300.0f, 10000.0f, -0.7, 0},
    {"low-pass only", 0.0f, 800.0f, 0.5, 1},
    {"no filters", 0.0f, 10000.0f, 0.0, 17},
    {"no filters, full feedback", 20.0f, 12000.0f, -1.0, 2},
};

// All four voices of a case go through this same setup, so any later difference comes from how the
// frames were run.
void setUp(FilteredVoice& voice, const PairCase& c) {
    voice.preDelay.setSampleRate(kRate);
    voice.preDelay.setDelayInSamples(c.preDelay);
    voice.loCut.setSampleRate(kRate);
    voice.loCut.setFrequency(c.loCutHz);
    voice.lowPass.setSampleRate(kRate);
    voice.lowPass.setFrequency(c.cutoffHz);
    voice.loop.sweepDelay.setSampleRate(kRate);
}

// One voice for one frame, the near-silent loop input running the voice on zero.
float voiceStep(FilteredVoice::BlockState& voice, float in, const Tap& tap, double feedback) {
    // The silence decision is made per voice and per frame, after feedback has been taken in, so
    // one voice may take the silent path while its partner does not.
    const float u = voice.loop.loopInput(voice.enter(in), feedback);
    if (isSilent(u)) {
        // The result is dropped, but the call still advances the filter state that sameVoice
        // compares; the loop then gets an exact zero instead of the filter's output.
        voice.lowPass.processSample(0.0f);
        return voice.loop.circulate(tap, 0.0f);
    }
    return voice.loop.circulate(tap, voice.lowPass.processSample(u));
}

// Taps from no delay (the read takes the sample just stored) to a few hundred samples.
std::vector<Tap> drawTaps(fastpaths::Random& random, std::int32_t frames) {
    std::vector<Tap> taps;
    // Braces evaluate left to right, so the integer is drawn before the fraction and a seed gives
    // the same taps with any compiler.
    for (std::int32_t i = 0; i < frames; ++i)
        taps.push_back({static_cast<unsigned>(random.integer(0, 300)), random.uniform(0.0, 1.0)});
    return taps;
}

::testing::AssertionResult sameVoice(const FilteredVoice& expected, const FilteredVoice& actual) {
    // beginBlock serves here only to read the state, so endBlock must already have stored the
    // block's result in both voices.
    const ButterworthFilter::BlockState cutE = expected.loCut.beginBlock(), cutA = actual.loCut.beginBlock();
    for (const auto& [e, a] : {std::pair{cutE.x1, cutA.x1}, {cutE.x2, cutA.x2}, {cutE.y1, cutA.y1}, {cutE.y2, cutA.y2}})
        if (auto same = sameBits(e, a); !same) return same << " (Lo Cut)";
    if (auto same = sameBits(expected.lowPass.beginBlock().y, actual.lowPass.beginBlock().y); !same)
        return same << " (low-pass)";
    if (auto same = sameBits(expected.loop.output, actual.loop.output); !same) return same << " (loop output)";
    const InterpolatingDelayLine::BlockState lineE = expected.loop.sweepDelay.beginBlock();
    const InterpolatingDelayLine::BlockState lineA = actual.loop.sweepDelay.beginBlock();
    if (lineE.currentSamplePos != lineA.currentSamplePos || lineE.delayLinePos != lineA.delayLinePos)
        return ::testing::AssertionFailure() << "line positions differ";
    // The mask is itself the last index, hence the <=. The expected line's mask bounds the reads
    // of both buffers, so both lines must have the same length.
    for (unsigned k = 0; k <= lineE.mask; ++k)
        if (auto same = sameBits(lineE.buffer[k], lineA.buffer[k]); !same) return same << " (line sample " << k << ")";
    if (expected.preDelay.getCurrentSamplePos() != actual.preDelay.getCurrentSamplePos())
        return ::testing::AssertionFailure() << "pre-delay positions differ";
    return ::testing::AssertionSuccess();
}

// Runs one case through two pairs of voices fed the same inputs and taps: one pair stepped
// serially, the other by the runner for the given variant. State carries over from chunk to chunk,
// so each chunk starts from what the earlier ones left.
void checkPair(const PairCase& c, VectorVariant variant, std::uint32_t seed) {
    fastpaths::Random random(seed);
    FilteredVoice serialA, serialB, lanesA, lanesB;
    for (FilteredVoice* voice : {&serialA, &serialB, &lanesA, &lanesB}) setUp(*voice, c);
    // The empty chunk checks that opening and closing a block without frames leaves both pairs
    // alike. The short ones shift where later full chunks start: after 1, 0 and 7 frames the
    // second full chunk begins 8 frames past the end of the first.
    for (const std::int32_t frames : {kChunkFrames, 1, 0, 7, kChunkFrames, 33, kChunkFrames, kChunkFrames}) {
        SCOPED_TRACE(::testing::Message() << "chunk of " << frames);
        std::vector<float> inA, inB;
        for (std::int32_t i = 0; i < frames; ++i) {
            // Each voice gets its own noise, so swapped or mixed lanes show up in the outputs.
            inA.push_back(random.sample());
            inB.push_back(random.sample());
        }
        const std::vector<Tap> tapsA = drawTaps(random, frames), tapsB = drawTaps(random, frames);

        std::vector<float> expectedA(inA.size()), expectedB(inB.size());
        FilteredVoice::BlockState a = serialA.beginBlock(), b = serialB.beginBlock();
        for (std::int32_t i = 0; i < frames; ++i) {
            expectedB[i] = voiceStep(b, inB[i], tapsB[i], c.feedback);
            expectedA[i] = voiceStep(a, inA[i], tapsA[i], c.feedback);
        }
        // The serial states must be stored before a and b are reused for the lane voices below.
        serialA.endBlock(a);
        serialB.endBlock(b);

        std::vector<float> yA(inA.size()), yB(inB.size());
        a = lanesA.beginBlock();
        b = lanesB.beginBlock();
        // A failed ASSERT returns from checkPair, so the runner is never called on voices that
        // voicesPair refuses.
        ASSERT_TRUE(chorus::voicesPair(a, b));
        // The runner is picked from voice a alone; b fits it because both were set up from the
        // same case.
        chorus::voicePairRunner(variant, a)(a, b, {inA.data(), inB.data(), tapsA.data(), tapsB.data(), yA.data(),
                                                   yB.data(), frames, c.feedback});
        lanesA.endBlock(a);
        lanesB.endBlock(b);

        for (std::int32_t i = 0; i < frames; ++i) {
            ASSERT_TRUE(sameBits(expectedA[i], yA[i])) << "voice A, frame " << i;
            ASSERT_TRUE(sameBits(expectedB[i], yB[i])) << "voice B, frame " << i;
        }
        ASSERT_TRUE(sameVoice(serialA, lanesA)) << "voice A";
        ASSERT_TRUE(sameVoice(serialB, lanesB)) << "voice B";
    }
}

TEST(VoicePairLanes, MatchesTheVoicesRunOneAfterTheOther) {
    // Both builds of a case share a seed and so see identical data, while the five cases use seeds
    // 1 to 5.
    std::uint32_t seed = 1;
    for (const PairCase& c : kCases) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("baseline build");
            checkPair(c, VectorVariant::baseline, seed);
        }
        if (wideVariantRuns()) {
            SCOPED_TRACE("wide build");
            checkPair(c, VectorVariant::wide, seed);
        }
        ++seed;
    }
}

TEST(VectorVariant, TheEnvironmentCanHoldAnInstanceToTheBaselineBuild) {
    ASSERT_EQ(setenv("OPFX_VECTOR_VARIANT", "baseline", 1), 0);
    // The two expectations differ within one process, so the choice must follow the environment at
    // each call and not be remembered from the first.
    EXPECT_EQ(chosenVectorVariant(), VectorVariant::baseline);
    ASSERT_EQ(unsetenv("OPFX_VECTOR_VARIANT"), 0);
    EXPECT_EQ(chosenVectorVariant(), wideVariantRuns() ? VectorVariant::wide : VectorVariant::baseline);
}

}  // namespace
