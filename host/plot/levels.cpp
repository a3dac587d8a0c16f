/*
 * Reduces samples to a peak or RMS and expresses it in decibels held at or above kFloorDb, so a
 * ratio of zero never becomes minus infinity.
 */
#include "host/plot/levels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plot {

double amplitudeDb(double ratio) { return ratio > 0.0 ? std::max(20.0 * std::log10(ratio), kFloorDb) : kFloorDb; }

double powerDb(double ratio) { return ratio > 0.0 ? std::max(10.0 * std::log10(ratio), kFloorDb) : kFloorDb; }

double peakDb(std::span<const float> samples) {
    double peak = 0.0;
    for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return amplitudeDb(peak);
}

double rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The factor √2 turns a sine's RMS into its amplitude: amplitude 1 has RMS 0.7071, which gives 0
// dB.
double sineLevelDb(std::span<const float> samples) { return amplitudeDb(std::numbers::sqrt2 * rms(samples)); }

}  // namespace plot
