#include "host/cli/signal_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <string>

namespace opfx {

void ChannelStats::add(const float* samples, std::int64_t count) {
    // Finite samples take the straight path; NaN and infinities are rare and counted
    // aside. Four partial sums let the squares add up without waiting on each other.
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    float peak = 0.0f;
    std::int64_t clipped = 0;
    std::int64_t nonFinite = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const float x = samples[i];
        const float level = std::fabs(x);
        if (!(level <= std::numeric_limits<float>::max())) {
            ++nonFinite;
            if (std::isnan(x)) ++nanCount;
            else ++infinityCount;
            continue;
        }
        peak = std::max(peak, level);
        sums[i & 3] += static_cast<double>(x) * x;
        clipped += level > 1.0f;
    }
    lastBlockPeak = peak;
    peakLevel = std::max(peakLevel, peak);
    sumOfSquares += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    finiteCount += count - nonFinite;
    clippedCount += clipped;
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
