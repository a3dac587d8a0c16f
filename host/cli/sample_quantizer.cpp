#include "host/cli/sample_quantizer.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace opfx {

namespace {

// Rounds to nearest, ties to even, as nearbyint does in the default rounding
// mode, for magnitudes below 2^51: adding 1.5 · 2^52 leaves no fraction bits.
inline double roundToNearest(double value) {
    constexpr double kNoFraction = 6755399441055744.0;
    return (value + kNoFraction) - kNoFraction;
}

}  // namespace

SampleQuantizer::SampleQuantizer(int bits, Dither ditherIn)
    : shift(32 - bits),
      scale(std::ldexp(1.0, bits - 1)),
      lowest(-scale),
      highest(scale - 1.0),
      dither(ditherIn) {}

// The difference of two uniform draws, the first minus the second.
double SampleQuantizer::triangularNoise() {
    constexpr double kUnit = 1.0 / 4294967296.0;
    const auto first = static_cast<double>(noise());
    const auto second = static_cast<double>(noise());
    return (first - second) * kUnit;
}

void SampleQuantizer::convert(const float* in, std::size_t count, std::int32_t* out) {
    if (dither == Dither::tpdf) {
        while (drawn.size() < count) drawn.push_back(triangularNoise());
        convertWith<true>(in, count, out);
    } else {
        convertWith<false>(in, count, out);
    }
}

// Masks and selects instead of branches: a non-finite sample becomes 0 with no
// noise spent, and a value is first held within one step of the range, so that
// the rounding stays exact, then counted and clamped once rounded.
template <bool Dithered>
void SampleQuantizer::convertWith(const float* in, std::size_t count, std::int32_t* out) {
    const double low = lowest;
    const double high = highest;
    const double scaleBy = scale;
    const int shiftBy = shift;
    const double* noiseAhead = drawn.data();
    std::size_t spent = 0;
    std::int64_t clamped = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = in[i];
        const bool finite = std::isfinite(x);
        const auto keep = 0u - static_cast<std::uint32_t>(finite);
        double value = static_cast<double>(std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & keep)) * scaleBy;
        if constexpr (Dithered) {
            value += noiseAhead[spent] * static_cast<double>(finite);  // exact: times 1 or 0
            spent += finite;
        }
        value = roundToNearest(std::clamp(value, low - 1.0, high + 1.0));
        clamped += (value < low) + (value > high);
        value = std::clamp(value, low, high);
        out[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) << shiftBy);
    }
    clippedCount += clamped;
    if constexpr (Dithered) drawn.erase(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(spent));
}

int pcmBits(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_PCM_32:
            return 32;
        default:
            return 0;
    }
}

}  // namespace opfx
