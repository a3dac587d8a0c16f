// What the fast-path tests share: bit-for-bit comparison of results and a fixed-seed
// source of random inputs.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <type_traits>

namespace fastpaths {

// Equal bit patterns (so +0 and -0 differ); any two NaNs count as the same.
template <typename T>
::testing::AssertionResult sameBits(T expected, T actual) {
    using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    if (std::bit_cast<Bits>(expected) == std::bit_cast<Bits>(actual)) return ::testing::AssertionSuccess();
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::setprecision(std::numeric_limits<T>::max_digits10) << "expected "
                                         << expected << ", got " << actual;
}

// Fixed seeds only: every run draws the same inputs.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine(seed) {}

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(engine); }
    float uniformFloat(float low, float high) { return static_cast<float>(uniform(low, high)); }
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

    // A signal sample: mostly ordinary levels, now and then a loud one or one near silence.
    float sample() {
        const double pick = uniform(0.0, 1.0);
        if (pick < 0.05) return uniformFloat(-1e-9f, 1e-9f);
        if (pick < 0.10) return uniformFloat(-100.0f, 100.0f);
        return uniformFloat(-1.0f, 1.0f);
    }

private:
    std::mt19937 engine;
};

}  // namespace fastpaths
