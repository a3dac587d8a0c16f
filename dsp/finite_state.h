// Whether signal state is still made of numbers. A NaN or infinite sample from upstream, or
// a setting far outside its range, can leave a recursive state (a filter's history, a
// feedback sample, an oscillator's position) non-finite, and such a state never recovers by
// itself: effects test their states with these after each block and clear what is lost.
#pragma once

#include <cstddef>

// True when every value is finite: value × 0 is 0 for a number and NaN for an infinity or a
// NaN, so the sum of the products is 0 exactly when all are finite. No false alarm for large
// finite values, and no branch per value.
template <typename... Values>
inline bool allFinite(Values... values) {
    return ((static_cast<double>(values) * 0.0) + ... + 0.0) == 0.0;
}

// The same over an array of samples. Eight sums run side by side, which the vector units
// take at once, rather than one sum waiting on each addition: each stays 0 until a value
// that is not finite makes it NaN, so how the products are grouped does not change the answer.
inline bool allSamplesFinite(const float* samples, std::size_t count) {
    constexpr std::size_t kSums = 8;
    float sums[kSums] = {};
    std::size_t i = 0;
    for (; i + kSums <= count; i += kSums) {
        for (std::size_t k = 0; k < kSums; ++k) sums[k] += samples[i + k] * 0.0f;
    }
    float zero = 0.0f;
    for (; i < count; ++i) zero += samples[i] * 0.0f;
    for (const float sum : sums) zero += sum;
    return zero == 0.0f;
}

// The same over the count samples of a circular buffer of mask + 1 samples that end just
// before index end, such as those a delay line took in its last block; the whole buffer
// where count is longer.
inline bool recentRingSamplesFinite(const float* ring, unsigned mask, unsigned end, unsigned count) {
    const unsigned length = mask + 1u;
    const unsigned stop = end & mask;
    if (count >= length) return allSamplesFinite(ring, length);
    if (count <= stop) return allSamplesFinite(ring + (stop - count), count);
    return allSamplesFinite(ring, stop) && allSamplesFinite(ring + (length - (count - stop)), count - stop);
}
