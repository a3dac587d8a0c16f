// Pairs of doubles worked as one value, in GCC's portable vector types: each operation
// acts on both lanes alike, as the same operation on each lane alone would, so strands that
// do not depend on each other can share one instruction (SSE2 on x86-64, NEON on 64-bit
// ARM). Besides the arithmetic operators, which round each lane as their scalar forms do,
// the steps below stand in for the scalar code's conversions and silence tests; on x86-64
// they use the processor's pair instructions, which the portable forms do not always reach.
#pragma once

#include <bit>
#include <cstdint>

#include "dsp/silence.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using DoublePair = double __attribute__((vector_size(16)));
using FloatPair = float __attribute__((vector_size(8)));
using LaneMask = std::int64_t __attribute__((vector_size(16)));

// Each lane rounded to a float and widened back, as static_cast<float> of a double is. On
// x86-64 through the processor's own pair conversions, as the portable form takes an extra
// step there to clear the unused half of the register.
inline DoublePair roundedToFloat(DoublePair x) {
#if defined(__SSE2__)
    return _mm_cvtps_pd(_mm_cvtpd_ps(x));
#else
    return __builtin_convertvector(__builtin_convertvector(x, FloatPair), DoublePair);
#endif
}

// Both lanes rounded to floats, as static_cast<float> of each.
struct FloatLanes {
    float first;
    float second;
};

inline FloatLanes floatsOf(DoublePair x) {
#if defined(__SSE2__)
    const __m128 rounded = _mm_cvtpd_ps(x);
    return {_mm_cvtss_f32(rounded), _mm_cvtss_f32(_mm_shuffle_ps(rounded, rounded, 1))};
#else
    const FloatPair rounded = __builtin_convertvector(x, FloatPair);
    return {rounded[0], rounded[1]};
#endif
}

// Where lanes holding float values are at or below the silence level (dsp/silence.h): all
// bits set in such a lane, none in the others.
inline LaneMask silentLanes(DoublePair x) {
    const double level = kSilenceLevel;
#if defined(__SSE2__)
    const __m128d atMost = _mm_cmple_pd(x, _mm_set1_pd(level));
    return std::bit_cast<LaneMask>(_mm_and_pd(atMost, _mm_cmpge_pd(x, _mm_set1_pd(-level))));
#else
    return (x <= level) & (x >= -level);
#endif
}

// Zero (+0) where mask is set, x elsewhere.
inline DoublePair zeroWhere(LaneMask mask, DoublePair x) {
#if defined(__SSE2__)
    return _mm_andnot_pd(std::bit_cast<__m128d>(mask), x);
#else
    return std::bit_cast<DoublePair>(std::bit_cast<LaneMask>(x) & ~mask);
#endif
}
