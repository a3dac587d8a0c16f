// The column and row transposes (dsp/frame_transpose.h) and the runs of a circular line
// (dsp/line_runs.h) against their plain loops, for frame counts around the whole 4 × 4
// blocks and runs that wrap round the end of the line.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/frame_transpose.h"
#include "dsp/line_runs.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;

constexpr int kStrands = 8;
// Longer than the largest frame count below, 64, so each column keeps at least three samples past
// the frames where a stray write would show.
constexpr int kStride = 67;

TEST(FrameTranspose, MatchesThePlainLoops) {
    fastpaths::Random random(3u);
    for (int frames : {0, 1, 3, 4, 5, 8, 12, 13, 61, 64}) {
        SCOPED_TRACE(::testing::Message() << frames << " frames");
        std::vector<float> columns(kStrands * kStride);
        for (float& sample : columns) sample = random.sample();
        std::vector<float> rows(static_cast<std::size_t>(frames * kStrands), -1.0f);
        // Sample n of strand i moves from i * 67 + n to n * 8 + i: strand 2, frame 5 goes from 139
        // to 42.
        columnsToRows<kStrands>(columns.data(), kStride, rows.data(), frames);
        for (int n = 0; n < frames; ++n)
            for (int i = 0; i < kStrands; ++i)
                ASSERT_TRUE(sameBits(columns[i * kStride + n], rows[n * kStrands + i])) << "strand " << i << ", frame " << n;

        // The filler marks what must stay untouched: with 13 frames, positions 13 to 66 of every
        // strand still have to read -2 afterwards.
        std::vector<float> back(columns.size(), -2.0f);
        rowsToColumns<kStrands>(rows.data(), back.data(), kStride, frames);
        for (int i = 0; i < kStrands; ++i)
            for (int n = 0; n < kStride; ++n) {
                const float expected = n < frames ? columns[i * kStride + n] : -2.0f;
                ASSERT_TRUE(sameBits(expected, back[i * kStride + n])) << "strand " << i << ", frame " << n;
            }
    }
}

TEST(LineRuns, MatchTheMaskedPositions) {
    constexpr unsigned kLength = 128;
    // Masking equals the remainder only because the length is a power of two.
    constexpr unsigned kMask = kLength - 1;
    fastpaths::Random random(5u);
    // From 100, 28 frames end exactly on the last position, while 64 put 28 there and wrap 36 to
    // the start. A first position of 130 lies past the line and must act as 2.
    for (unsigned first : {0u, 5u, 64u, 100u, 127u, 130u}) {
        for (int frames : {0, 1, 27, 28, 64}) {
            SCOPED_TRACE(::testing::Message() << frames << " frames from position " << first);
            std::vector<float> line(kLength);
            for (float& sample : line) sample = random.sample();
            std::vector<float> read(static_cast<std::size_t>(frames));
            readLineRun(line.data(), kMask, first, read.data(), frames);
            for (int n = 0; n < frames; ++n)
                ASSERT_TRUE(sameBits(line[(first + static_cast<unsigned>(n)) & kMask], read[n])) << "frame " << n;

            std::vector<float> expected = line;
            std::vector<float> run(static_cast<std::size_t>(frames));
            for (int n = 0; n < frames; ++n) {
                run[n] = random.sample();
                expected[(first + static_cast<unsigned>(n)) & kMask] = run[n];
            }
            writeLineRun(line.data(), kMask, first, run.data(), frames);
            // The whole line is compared, not just the run, so a write outside the run fails too.
            for (unsigned k = 0; k < kLength; ++k) ASSERT_TRUE(sameBits(expected[k], line[k])) << "position " << k;
        }
    }
}

}  // namespace
