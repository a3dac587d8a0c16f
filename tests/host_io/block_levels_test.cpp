// The per-block work of a render against plain sample-by-sample models of it:
// level statistics (peak, sum of squares in four partial sums by sample index,
// clip, NaN and infinite counts) and the spreading of interleaved input onto
// plug-in inputs (each a mean in double of its taps). The fast paths must give
// the same bits, with denormals flushed as a render does and without.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "host/cli/channel_map.h"
#include "host/cli/denormal_flush.h"
#include "host/cli/signal_stats.h"

namespace {

using opfx::ChannelMap;
using opfx::ChannelStats;

// The statistics of one channel as a plain loop keeps them.
struct ModelStats {
    float peak = 0.0f;
    // Peak of the latest add alone, where peak runs over all of them.
    float blockPeak = 0.0f;
    double sumOfSquares = 0.0;
    std::int64_t finite = 0, clipped = 0, nans = 0, infinities = 0;

    // One call is one block. The partial sums start afresh and the sample index restarts at 0, so
    // the same samples cut into other blocks may round to a different sum of squares.
    void add(const float* samples, std::int64_t count) {
        double sums[4] = {0.0, 0.0, 0.0, 0.0};
        float block = 0.0f;
        for (std::int64_t i = 0; i < count; ++i) {
            const float x = samples[i];
            const float level = std::fabs(x);
            // NaN and infinite samples are counted and kept out of peak, sum and clip count, but
            // they still use up their index: the samples after them stay in the same partial sums.
            if (std::isnan(x)) {
                ++nans;
            } else if (std::isinf(x)) {
                ++infinities;
            } else {
                block = std::max(block, level);
                // Index 0 and 4 go to sums[0], 1 and 5 to sums[1]. Widening before the
                // multiplication keeps the square of the largest float finite, where a float
                // product would overflow.
                sums[i & 3] += static_cast<double>(x) * x;
                // Full scale itself does not clip: 1.0f is not counted, 1.0000001f is.
                clipped += level > 1.0f;
                ++finite;
            }
        }
        blockPeak = block;
        peak = std::max(peak, block);
        // The grouping is part of the expected result, since double addition rounds differently in
        // another order.
        sumOfSquares += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }
    // The mean is over finite samples only; with none, as after an empty block, the result is 0
    // rather than 0/0.
    double rms() const { return finite ? std::sqrt(sumOfSquares / static_cast<double>(finite)) : 0.0; }
};

// Ordinary samples with, where asked, NaN, infinities, signed zeros, denormals,
// samples beyond full scale and the largest finite ones among them.
std::vector<float> samples(std::size_t count, unsigned seed, bool special) {
    const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -0.0f, 0.0f, 1e-40f, -3e-39f, 1.0f, -1.0f,
                              1.0000001f, -2.5f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(-1.2f, 1.2f);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kSpecial) - 1);
    std::vector<float> out(count);
    // About one sample in five is special. Ordinary ones reach 1.2 either way, so clipping is met
    // even without the special values.
    for (float& x : out) x = special && random() % 5 == 0 ? kSpecial[pick(random)] : level(random);
    return out;
}

// Compares floating-point results by bit pattern, so that 0.0 and −0.0 differ and a last-bit
// rounding difference shows. The sum of squares is checked through rms.
void expectSame(const ChannelStats& stats, const ModelStats& model) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(stats.peak()), std::bit_cast<std::uint32_t>(model.peak));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(stats.blockPeak()), std::bit_cast<std::uint32_t>(model.blockPeak));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(stats.rms()), std::bit_cast<std::uint64_t>(model.rms()));
    EXPECT_EQ(stats.clipped(), model.clipped);
    EXPECT_EQ(stats.nans(), model.nans);
    EXPECT_EQ(stats.infinities(), model.infinities);
}

// The parameter says whether denormals are flushed; each test hands it to a DenormalFlush declared
// first, so model and fast path run under the same setting.
class Flushing : public testing::TestWithParam<bool> {};

TEST_P(Flushing, LevelsOfBlocksOfEveryLengthMatchThePlainLoop) {
    const DenormalFlush flush(GetParam());
    for (const bool special : {false, true}) {
        // Empty, shorter than the four partial sums, and just below, at and above multiples of
        // four, so that leftover samples at the end of a block are covered.
        for (const std::size_t length : {0u, 1u, 3u, 4u, 5u, 7u, 64u, 511u, 512u, 513u}) {
            SCOPED_TRACE(testing::Message() << "length " << length << (special ? " with special values" : ""));
            // Both sides live through four blocks, which checks what carries over from block to
            // block as well as what restarts.
            opfx::SignalStats stats(3);
            std::vector<ModelStats> models(3);
            for (unsigned block = 0; block < 4; ++block) {
                std::vector<std::vector<float>> channels;
                // Seeds differ for each block and channel (block 2, channel 1 gives 21), so
                // mixed-up channels would show.
                for (unsigned c = 0; c < 3; ++c) channels.push_back(samples(length, 10 * block + c, special));
                const float* pointers[3] = {channels[0].data(), channels[1].data(), channels[2].data()};
                ChannelStats::addEach(stats, pointers, static_cast<std::int64_t>(length));
                for (unsigned c = 0; c < 3; ++c) models[c].add(pointers[c], static_cast<std::int64_t>(length));
            }
            for (unsigned c = 0; c < 3; ++c) expectSame(stats[c], models[c]);
        }
    }
}

TEST_P(Flushing, ABlockOfDenormalsAloneHasThePeakThePlainLoopGives) {
    const DenormalFlush flush(GetParam());
    const std::vector<float> tiny{1e-40f, -2e-39f, 0.0f, 5e-45f, -0.0f};
    ChannelStats stats;
    ModelStats model;
    stats.add(tiny.data(), static_cast<std::int64_t>(tiny.size()));
    model.add(tiny.data(), static_cast<std::int64_t>(tiny.size()));
    expectSame(stats, model);
}

// What an input gets as a plain loop makes it: per frame the sum in double
// from 0 of its taps that have a source, divided by their number.
std::vector<float> modelFeed(const opfx::InputFeed& taps, const float* input, int inputWidth, const float* side,
                             int sideWidth, std::int32_t count) {
    std::vector<float> out(static_cast<std::size_t>(count));
    // An input without taps divides by 1 and gives 0, not NaN. A tap with a null source adds
    // nothing but still counts here.
    const auto share = static_cast<double>(std::max<std::size_t>(taps.size(), 1));
    for (std::int32_t frame = 0; frame < count; ++frame) {
        // Adding to +0.0 turns a lone −0.0f into +0.0f, so a fast path that merely copied the
        // sample would differ in its sign bit.
        double sum = 0.0;
        for (const opfx::ChannelTap& tap : taps) {
            const float* source = tap.sidechain ? side : input;
            const int width = tap.sidechain ? sideWidth : inputWidth;
            // Frames are interleaved: frame 2, channel 1 of a three-channel source is source[7].
            if (source) sum += source[static_cast<std::ptrdiff_t>(frame) * width + tap.channel];
        }
        out[static_cast<std::size_t>(frame)] = static_cast<float>(sum / share);
    }
    return out;
}

TEST_P(Flushing, FeedsMatchThePlainLoopForEveryKindOfTap) {
    const DenormalFlush flush(GetParam());
    struct Case {
        const char* name;
        int inputWidth;
        int sideWidth;
        std::vector<opfx::InputFeed> feeds;
    };
    // Each inner list is one plug-in input and each pair one tap: {false, 2} reads channel 2 of
    // the main input, {true, 2} channel 2 of the side-chain.
    const std::vector<Case> cases{
        {"mono", 1, 0, {{{false, 0}}}},
        {"stereo", 2, 0, {{{false, 0}}, {{false, 1}}}},
        {"swapped stereo", 2, 0, {{{false, 1}}, {{false, 0}}}},
        {"three channels", 3, 0, {{{false, 2}}, {{false, 0}}, {{false, 1}}}},
        {"mixes and silence", 3, 0, {{{false, 0}, {false, 1}, {false, 2}}, {}, {{false, 2}, {false, 0}}}},
        {"side-chain", 2, 3, {{{false, 1}}, {{true, 2}}, {{true, 0}, {false, 0}}}},
        {"mono side-chain", 2, 1, {{{false, 0}}, {{true, 0}}}},
    };
    for (const Case& c : cases) {
        for (const std::int32_t count : {1, 5, 300, 512}) {
            for (const bool silent : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << count << " frames" << (silent ? ", silence" : ""));
                const std::vector<float> input = samples(static_cast<std::size_t>(count * c.inputWidth), 1, true);
                const std::vector<float> side = samples(static_cast<std::size_t>(count * std::max(c.sideWidth, 1)), 2, true);
                const float* in = silent ? nullptr : input.data();
                // Null also where the case has no side-chain; the one-channel buffer made above
                // then goes unused.
                const float* sc = silent || c.sideWidth == 0 ? nullptr : side.data();
                const ChannelMap map(c.inputWidth, c.sideWidth, static_cast<std::int32_t>(c.feeds.size()), c.feeds);
                // Room for the largest count; shorter runs fill and compare only the first count
                // frames.
                host::AudioBuffers buffers(static_cast<std::int32_t>(c.feeds.size()), 512);
                map.feed(in, sc, count, buffers);
                for (std::size_t k = 0; k < c.feeds.size(); ++k) {
                    const std::vector<float> expected = modelFeed(c.feeds[k], in, c.inputWidth, sc, c.sideWidth, count);
                    for (std::int32_t frame = 0; frame < count; ++frame) {
                        // By bits, since NaN samples would never compare equal as floats. The
                        // assertion ends the test at the first difference instead of reporting
                        // each frame after it.
                        ASSERT_EQ(std::bit_cast<std::uint32_t>(buffers.at(static_cast<std::int32_t>(k), frame)),
                                  std::bit_cast<std::uint32_t>(expected[static_cast<std::size_t>(frame)]))
                            << "input " << k << ", frame " << frame;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Denormals, Flushing, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& flushed) { return flushed.param ? "Flushed" : "Kept"; });

}  // namespace
