#include "host/cli/signal_stats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace opfx {
namespace {

// Four samples side by side, as one vector register holds them, and the same
// bits read as integers; their squares in double, two to a register.
using FloatLanes = float __attribute__((vector_size(16)));
using IntLanes = std::int32_t __attribute__((vector_size(16)));
using DoublePair = double __attribute__((vector_size(16)));

constexpr std::int32_t kMagnitude = 0x7fffffff;  // all but the sign bit
constexpr std::int32_t kLargestBits = 0x7f7fffff;  // the largest finite level
// Groups of four the 32-bit lane counters take before they are added up.
constexpr std::int64_t kGroupsPerRound = std::int64_t{1} << 24;

#if defined(__SSE2__)
DoublePair lowPair(FloatLanes v) { return _mm_cvtps_pd(v); }
DoublePair highPair(FloatLanes v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); }
#else
DoublePair lowPair(FloatLanes v) { return DoublePair{v[0], v[1]}; }
DoublePair highPair(FloatLanes v) { return DoublePair{v[2], v[3]}; }
#endif

std::int64_t laneTotal(IntLanes lanes) { return std::int64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3]; }

std::int64_t infinitiesAmong(const float* samples, std::int64_t count) {
    std::int64_t infinite = 0;
    for (std::int64_t i = 0; i < count; ++i) infinite += std::isinf(samples[i]);
    return infinite;
}

// Finite samples beyond full scale.
std::int64_t clipsAmong(const float* samples, std::int64_t count) {
    std::int64_t clipped = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const float level = std::fabs(samples[i]);
        clipped += level > 1.0f && std::isfinite(level);
    }
    return clipped;
}

}  // namespace

// The levels of one channel's block, four samples at a time without branches:
// sample i goes to lane i mod 4. A NaN or infinite sample enters as a zero
// level, which changes no peak and no sum of squares (a lane's sum is never -0,
// so adding +0 leaves it as it is), and is counted aside. Levels compare as
// floats, so where the processor reads denormals as zero they count as zero
// here too. The squares add up in four partial sums, one per lane, so they do
// not wait on each other.
struct ChannelStats::BlockLevels {
    FloatLanes peaks = {0.0f, 0.0f, 0.0f, 0.0f};
    DoublePair sums01 = {0.0, 0.0};
    DoublePair sums23 = {0.0, 0.0};
    IntLanes nonFinites = {0, 0, 0, 0};
    std::int64_t nonFinite = 0;

    void take(FloatLanes x) {
        const IntLanes level = std::bit_cast<IntLanes>(x) & kMagnitude;
        const IntLanes beyond = level > kLargestBits;  // all ones or zero: NaN or infinite
        const FloatLanes kept = std::bit_cast<FloatLanes>(~beyond & level);
        peaks = peaks < kept ? kept : peaks;
        nonFinites -= beyond;
        const DoublePair low = lowPair(kept);
        const DoublePair high = highPair(kept);
        sums01 += low * low;
        sums23 += high * high;
    }

    void countUp() {
        nonFinite += laneTotal(nonFinites);
        nonFinites = IntLanes{0, 0, 0, 0};
    }

    float peak() const {
        float peak = 0.0f;
        for (int lane = 0; lane < 4; ++lane) peak = std::max(peak, peaks[lane]);
        return peak;
    }
    double sumOfSquares() const { return (sums01[0] + sums01[1]) + (sums23[0] + sums23[1]); }
};

// Several channels' blocks of `count` samples side by side, so that the
// additions of one fill the waits of the others. The last group of each is
// padded with zeros.
template <int N>
void ChannelStats::addSideBySide(ChannelStats* const* stats, const float* const* samples, std::int64_t count) {
    BlockLevels levels[N];
    const std::int64_t whole = count / 4;
    for (std::int64_t g = 0; g < whole; ++g) {
        for (int c = 0; c < N; ++c) {
            FloatLanes x;
            std::memcpy(&x, samples[c] + 4 * g, sizeof x);
            levels[c].take(x);
        }
        if ((g + 1) % kGroupsPerRound == 0)
            for (BlockLevels& each : levels) each.countUp();
    }
    const std::int64_t rest = count - 4 * whole;
    for (int c = 0; c < N; ++c) {
        if (rest > 0) {
            FloatLanes x = {0.0f, 0.0f, 0.0f, 0.0f};
            std::memcpy(&x, samples[c] + 4 * whole, sizeof(float) * static_cast<std::size_t>(rest));
            levels[c].take(x);
        }
        levels[c].countUp();
        stats[c]->merge(levels[c], samples[c], count);
    }
}

// The rare block with NaN or infinite samples is searched once more for the
// infinite ones, one that peaks beyond full scale for the samples that do.
void ChannelStats::merge(const BlockLevels& levels, const float* samples, std::int64_t count) {
    const std::int64_t infinite = levels.nonFinite > 0 ? infinitiesAmong(samples, count) : 0;
    lastBlockPeak = levels.peak();
    peakLevel = std::max(peakLevel, lastBlockPeak);
    sumOfSquares += levels.sumOfSquares();
    finiteCount += count - levels.nonFinite;
    clippedCount += lastBlockPeak > 1.0f ? clipsAmong(samples, count) : 0;
    nanCount += levels.nonFinite - infinite;
    infinityCount += infinite;
}

void ChannelStats::add(const float* samples, std::int64_t count) {
    ChannelStats* self = this;
    addSideBySide<1>(&self, &samples, count);
}

void ChannelStats::addEach(SignalStats& stats, const float* const* channels, std::int64_t count) {
    std::size_t c = 0;
    for (; c + 2 <= stats.size(); c += 2) {
        ChannelStats* pair[2] = {&stats[c], &stats[c + 1]};
        addSideBySide<2>(pair, channels + c, count);
    }
    if (c < stats.size()) stats[c].add(channels[c], count);
}

double ChannelStats::rms() const {
    return finiteCount ? std::sqrt(sumOfSquares / static_cast<double>(finiteCount)) : 0.0;
}

float peakOf(const SignalStats& stats) {
    float peak = 0.0f;
    for (const auto& channel : stats) peak = std::max(peak, channel.peak());
    return peak;
}

std::int64_t clippedIn(const SignalStats& stats) {
    std::int64_t count = 0;
    for (const auto& channel : stats) count += channel.clipped();
    return count;
}

std::int64_t nansIn(const SignalStats& stats) {
    std::int64_t count = 0;
    for (const auto& channel : stats) count += channel.nans();
    return count;
}

std::int64_t infinitiesIn(const SignalStats& stats) {
    std::int64_t count = 0;
    for (const auto& channel : stats) count += channel.infinities();
    return count;
}

std::string decibels(double level) {
    if (!(level > 0.0)) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 20.0 * std::log10(level));
    return text;
}

}  // namespace opfx
