// Conversions of a delay in samples, held as a floating-point number, to a whole count.
// Every value a 32-bit count can hold converts exactly; NaN gives 0 and anything beyond
// the 32-bit range saturates, so a wild delay can never make the conversion undefined.
// They run per sample in swept delays, so they are written as plain comparisons that the
// compiler keeps inline, not as calls into the maths library.
#pragma once

#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sample_count_detail {

inline constexpr double kLowest = std::numeric_limits<int>::min();
inline constexpr double kHighest = std::numeric_limits<int>::max();

// NaN becomes 0; everything else is held within the 32-bit range.
inline double withinIntRange(double samples) {
    const double number = samples == samples ? samples : 0.0;
    const double atLeastLowest = number < kLowest ? kLowest : number;
    return atLeastLowest > kHighest ? kHighest : atLeastLowest;
}

}  // namespace sample_count_detail

// Truncated toward zero, as a C cast does.
inline int truncatedSampleCount(double samples) {
    return static_cast<int>(sample_count_detail::withinIntRange(samples));
}

// Nearest whole count of a value already within the 32-bit range, halves to even in the
// current rounding mode, as nearbyint rounds: the processor's own rounding conversion
// where there is one, else adding and taking away 2^52 with the value's sign, which leaves
// exactly the value rounded to a whole number.
inline int nearestSampleCountInRange(double samples) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(samples));
#else
    const double shift = std::copysign(4503599627370496.0, samples);  // 2^52
    return static_cast<int>((samples + shift) - shift);
#endif
}

// Nearest whole count, halves to even. The range bounds are whole numbers, so holding the
// value in range before rounding gives the same count as rounding first.
inline int nearestSampleCount(double samples) {
    return nearestSampleCountInRange(sample_count_detail::withinIntRange(samples));
}
