// The sweep's taps of a chunk of frames, computed ahead (two at a time where the LFO and the
// delays stay in range), against the per-frame sweep: WaveLfo tick, SweptLoop sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/delay_line.h"
#include "dsp/wave_lfo.h"
#include "effects/chorus_common/chorus_voice.h"
#include "effects/chorus_common/sweep_chunk.h"
#include "effects/common/swept_loop.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using chorus::kChunkFrames;
using fastpaths::sameBits;
using Tap = InterpolatingDelayLine::Tap;

constexpr double kL = kWaveTableLength;
// From here up to 2^52 doubles are half a position apart, so a position keeps hardly any fraction.
constexpr double kTwoTo51 = 2251799813685248.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kChunksPerRun = 3;  // successive chunks, the states carried from one to the next

// The cases below put the limit at base plus depth of 4194304: 4000000 + 194304 just meets it,
// while 1000 + 4194000 = 4195000 is beyond.
struct Loop {
    double base;
    float depth;
    bool inRange;  // what sweepsInRange says
};

struct SweepCase {
    const char* name;
    int shape;
    double position;
    // In table positions per frame, the same unit as position and phaseOffset.
    double step;
    float phaseOffset;
    // The flag covers the second voice's offset too, and is expected to hold even when only one
    // voice runs: position 10 with an offset of -20 counts as out of range in both tests.
    bool lfoInRange;  // what staysInRange says for the first chunk
    Loop a;
    Loop b;
};

constexpr Loop kUsual{40.0, 25.5f, true};
constexpr Loop kWide{3000.0, 2000.0f, true};

// Position 0 itself belongs to the general path, whereas 1e-9 is already in range, which is why
// the first case starts there instead of at 0.
const SweepCase kCases[] = {
    {"sine from the start", WaveLfo::SINE, 1e-9, 0.7430385, 8192.0f, true, kUsual, kWide},
    {"triangle mid-run", WaveLfo::TRI, 123456.789, 3.1, 16384.0f, true, kWide, kUsual},
    {"arch across the table's end", WaveLfo::EXP1, 5.0 * kL - 40.25, 0.37, 0.0f, true, kUsual, kUsual},
    {"trough, second voice across the end", WaveLfo::EXP2, 9.0 * kL - 100.0, 1.7, 99.5f, true, kWide, kWide},
    {"whole positions", WaveLfo::SINE, 64.0, 1.0, 2.0f, true, kUsual, kWide},
    {"half steps", WaveLfo::TRI, 0.5, 0.5, 32767.5f, true, kUsual, kWide},
    {"standing still", WaveLfo::EXP1, 1000.3, 0.0, 10.0f, true, kWide, kUsual},
    {"fast rate", WaveLfo::SINE, 77.0, 3715.19, 20000.0f, true, kUsual, kUsual},
    {"just below the range limit", WaveLfo::EXP2, kTwoTo51 - 1048576.0, 0.74, 8192.0f, true, kUsual, kWide},
    {"no depth, shortest base", WaveLfo::TRI, 33.3, 2.2, 1.0f, true, {1.0, 0.0f, true}, {1.0, 0.0f, true}},
    {"negative depth", WaveLfo::SINE, 500.0, 4.4, 4096.0f, true, {200.0, -150.0f, true}, kUsual},
    {"depth below the base", WaveLfo::TRI, 700.0, 9.0, 0.0f, true, {5.0, 50.0f, true}, {10.0, 300.0f, true}},
    {"widest in-range delays", WaveLfo::EXP1, 12.0, 1.3, 5.0f, true, {4194304.0, 0.0f, true}, {4000000.0, 194304.0f, true}},
    // The general path: floor and saturation.
    {"position at 0", WaveLfo::SINE, 0.0, 0.7, 8192.0f, false, kUsual, kWide},
    {"negative position", WaveLfo::TRI, -5000.25, 3.3, 100.0f, false, kWide, kUsual},
    {"second voice behind 0", WaveLfo::EXP1, 10.0, 0.9, -20.0f, false, kUsual, kUsual},
    {"position beyond the range limit", WaveLfo::EXP2, kTwoTo51 * 3.0, 1.0, 0.0f, false, kUsual, kWide},
    {"position beyond the index limit", WaveLfo::SINE, 1e19, 0.7, 8192.0f, false, kUsual, kUsual},
    {"position lost", WaveLfo::TRI, kNaN, 0.7, 8192.0f, false, kUsual, kUsual},
    {"first loop out of range", WaveLfo::SINE, 100.0, 0.7, 8192.0f, true, {4194304.0, 1.0f, false}, kUsual},
    {"second loop out of range", WaveLfo::EXP1, 100.0, 0.7, 8192.0f, true, kUsual, {1000.0, 4194000.0f, false}},
    {"delays beyond 2^24", WaveLfo::EXP2, 100.0, 13.0, 8192.0f, true, {2e7, 9e6f, false}, {3e9, 1e9f, false}},
};

// Random in-range sweeps: positions from the start to far along, rates to 20 Hz.
std::vector<SweepCase> randomCases() {
    // With a fixed seed, the one-voice and the two-voice test go through the same forty cases.
    fastpaths::Random random(2024);
    std::vector<SweepCase> cases;
    for (int k = 0; k < 40; ++k) {
        // Drawing the exponent spreads the positions evenly over the magnitudes, from 2^-10 up to
        // 2^50, half the limit used in the table above.
        const double position = std::pow(2.0, random.uniform(-10.0, 50.0));
        // Rate over sample rate times table length: at r Hz the position passes through the table
        // r times a second.
        const double step = random.uniform(0.001, 20.0) * static_cast<double>(1.0f / 44100.0f) * kL;
        // Base and depth add up to 5000 at most, far inside the loops' range, so the flag can be a
        // plain true.
        const Loop a{static_cast<double>(random.integer(1, 3000)), random.uniformFloat(0.0f, 2000.0f), true};
        const Loop b{static_cast<double>(random.integer(1, 3000)), random.uniformFloat(0.0f, 2000.0f), true};
        // Braces evaluate their items from left to right, so the shape is drawn before the phase
        // offset on every compiler and the cases stay the same.
        cases.push_back({"random", random.integer(0, 3), position, step, random.uniformFloat(0.0f, 32768.0f), true, a,
                         b});
    }
    return cases;
}

SweptLoop::BlockState loopState(const InterpolatingDelayLine& line, const Loop& loop) {
    return {line.beginBlock(), loop.base, loop.depth, 0.0f};
}

// The first frame whose tap differs, if any.
::testing::AssertionResult sameTaps(const Tap* expected, const Tap* actual, int frames) {
    for (int i = 0; i < frames; ++i) {
        // Plain comparison is enough for the whole delay; the fraction below is compared by its
        // bits, so that even a zero of the other sign is reported.
        if (expected[i].delayInSamples != actual[i].delayInSamples)
            return ::testing::AssertionFailure() << "frame " << i << ": delay " << expected[i].delayInSamples
                                                 << " expected, got " << actual[i].delayInSamples;
        if (const auto same = sameBits(expected[i].fraction, actual[i].fraction); !same)
            return ::testing::AssertionFailure() << "frame " << i << ": fraction " << same.message();
    }
    return ::testing::AssertionSuccess();
}

// Runs every chunk size from 0 to kChunkFrames, kChunksPerRun chunks from the case's start.
template <bool kTwoVoices>
void checkCase(const SweepCase& c) {
    SCOPED_TRACE(c.name);
    // All random cases share one name, so these values are what tells a failing one from the
    // others.
    SCOPED_TRACE(::testing::Message() << "shape " << c.shape << ", position " << c.position << ", step " << c.step);
    WaveLfo source;
    source.selectShape(c.shape);
    InterpolatingDelayLine lineA;
    InterpolatingDelayLine lineB;
    // Zero must leave the states alone, and odd sizes leave a single frame over where taps are
    // computed in pairs.
    for (int frames = 0; frames <= kChunkFrames; ++frames) {
        SCOPED_TRACE(::testing::Message() << frames << " frames per chunk");
        WaveLfo::BlockState lfo = source.beginBlock();
        // The case's values overwrite the block state directly, after beginBlock() has filled it,
        // so a run can start from positions such as NaN or 1e19.
        lfo.position = c.position;
        lfo.step = c.step;
        lfo.phaseOffset = c.phaseOffset;
        SweptLoop::BlockState a = loopState(lineA, c.a);
        SweptLoop::BlockState b = loopState(lineB, c.b);
        // Copied before the first chunk, so both sides start equal and then advance separately.
        WaveLfo::BlockState referenceLfo = lfo;
        SweptLoop::BlockState referenceA = a;
        SweptLoop::BlockState referenceB = b;
        for (int chunk = 0; chunk < kChunksPerRun; ++chunk) {
            // The first chunk takes the case's path; a position below 0 may climb into range later.
            if (chunk == 0) {
                const bool inRange = lfo.staysInRange(frames) && a.sweepsInRange() && (!kTwoVoices || b.sweepsInRange());
                // Confirms that the case really is on the path its flags claim; otherwise a case
                // meant for the general path could pass without ever reaching it. Voice b's flag
                // counts only when that voice runs, so "second loop out of range" is in range for
                // one voice.
                ASSERT_EQ(inRange, c.lfoInRange && c.a.inRange && (!kTwoVoices || c.b.inRange));
            }
            Tap tapsA[kChunkFrames];
            Tap tapsB[kChunkFrames];
            Tap expectedA[kChunkFrames];
            Tap expectedB[kChunkFrames];
            if constexpr (kTwoVoices) {
                chorus::sweepChunk(lfo, a, tapsA, b, tapsB, frames);
                for (int i = 0; i < frames; ++i) {
                    // Voice b has to be read before tick() moves the oscillator on. The other way
                    // round it would be one frame ahead of voice a.
                    expectedB[i] = referenceB.sweep(referenceLfo.valueAhead());
                    expectedA[i] = referenceA.sweep(referenceLfo.tick());
                }
                ASSERT_TRUE(sameTaps(expectedB, tapsB, frames)) << "voice b, chunk " << chunk;
            } else {
                chorus::sweepChunk(lfo, a, tapsA, frames);
                for (int i = 0; i < frames; ++i) expectedA[i] = referenceA.sweep(referenceLfo.tick());
            }
            ASSERT_TRUE(sameTaps(expectedA, tapsA, frames)) << "voice a, chunk " << chunk;
            // The position is carried into the next chunk, so an error here would spread. For the
            // "position lost" case both sides are NaN, which sameBits accepts.
            ASSERT_TRUE(sameBits(referenceLfo.position, lfo.position)) << "LFO position, chunk " << chunk;
        }
    }
}

template <bool kTwoVoices>
void checkAllCases() {
    for (const SweepCase& c : kCases) checkCase<kTwoVoices>(c);
    // A failed assertion returns only from checkCase, so the remaining cases still run and report.
    for (const SweepCase& c : randomCases()) checkCase<kTwoVoices>(c);
}

TEST(SweepChunk, OneVoiceMatchesThePerFrameSweep) { checkAllCases<false>(); }

TEST(SweepChunk, TwoVoicesMatchThePerFrameSweep) { checkAllCases<true>(); }

}  // namespace
