#include "host/cli/sample_quantizer.h"

#include <sndfile.h>

#include <cmath>

namespace opfx {

SampleQuantizer::SampleQuantizer(int bits, Dither ditherIn)
    : shift(32 - bits),
      scale(std::ldexp(1.0, bits - 1)),
      lowest(-scale),
      highest(scale - 1.0),
      dither(ditherIn) {}

double SampleQuantizer::triangularNoise() {
    constexpr double kUnit = 1.0 / 4294967296.0;
    return (static_cast<double>(noise()) - static_cast<double>(noise())) * kUnit;
}

void SampleQuantizer::convert(const float* in, std::size_t count, std::int32_t* out) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(in[i])) {
            out[i] = 0;
            continue;
        }
        double value = std::nearbyint(in[i] * scale + (dither == Dither::tpdf ? triangularNoise() : 0.0));
        if (value < lowest || value > highest) {
            ++clippedCount;
            value = value < lowest ? lowest : highest;
        }
        out[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) << shift);
    }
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
