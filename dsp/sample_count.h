// Conversions of a delay in samples, held as a floating-point number, to a whole count.
// Every value a 32-bit count can hold converts exactly; NaN gives 0 and anything beyond
// the 32-bit range saturates, so a wild delay can never make the conversion undefined.
#pragma once

#include <cmath>
#include <limits>

// Truncated toward zero, as a C cast does.
inline int truncatedSampleCount(double samples) {
    if (std::isnan(samples)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::fmin(std::fmax(samples, lowest), highest));
}

// Nearest whole count, halves to even.
inline int nearestSampleCount(double samples) { return truncatedSampleCount(std::nearbyint(samples)); }
