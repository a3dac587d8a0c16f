/*
 * Finds the two colour stops around a position and blends them linearly into one opaque pixel
 * value.
 */
#include "host/plot/colour_map.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plot {
namespace {

// Position, red, green, blue.
constexpr std::array<std::array<double, 4>, 7> kStops{{
    {0.00, 0.00, 0.00, 0.02},
    {0.15, 0.11, 0.06, 0.30},
    {0.35, 0.33, 0.07, 0.50},
    {0.55, 0.59, 0.17, 0.48},
    {0.75, 0.87, 0.29, 0.38},
    {0.90, 0.99, 0.56, 0.35},
    {1.00, 0.99, 0.96, 0.70},
}};

}  // namespace

std::uint32_t heatColour(double at) {
    at = std::clamp(at, 0.0, 1.0);
    // Starting at 1 means there is a stop below even for position 0.
    std::size_t i = 1;
    while (i + 1 < kStops.size() && kStops[i][0] < at) ++i;
    const auto& a = kStops[i - 1];
    const auto& b = kStops[i];
    // Position 0.25 lies halfway between the stops at 0.15 and 0.35, so red is 0.22, or 56 of 255,
    // and the result is 0xFF381166.
    const double f = (at - a[0]) / (b[0] - a[0]);
    std::uint32_t colour = 0xFF000000u;
    for (std::size_t k = 1; k <= 3; ++k) {
        const double v = a[k] + f * (b[k] - a[k]);
        colour |= static_cast<std::uint32_t>(std::lround(255.0 * v)) << (8 * (3 - k));
    }
    return colour;
}

}  // namespace plot
