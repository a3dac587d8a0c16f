#include "host/cli/signal_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace opfx {

void ChannelStats::add(const float* samples, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        const float x = samples[i];
        if (std::isnan(x)) {
            ++nanCount;
        } else if (std::isinf(x)) {
            ++infinityCount;
        } else {
            const float level = std::fabs(x);
            peakLevel = std::max(peakLevel, level);
            sumOfSquares += static_cast<double>(x) * x;
            ++finiteCount;
            if (level > 1.0f) ++clippedCount;
        }
    }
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
