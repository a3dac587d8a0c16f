// Float to integer conversion against a plain per-sample reference: rounding to
// nearest with ties to even, clamping and its count, NaN and infinity as 0 with
// no dither spent on them, and the same result in chunks of any size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "host/cli/sample_quantizer.h"

namespace {

using opfx::Dither;
using opfx::SampleQuantizer;

// The conversion written out sample by sample, with the library's rounding and
// the same noise generator.
struct Reference {
    std::vector<std::int32_t> samples;
    std::int64_t clipped = 0;
};

Reference reference(const std::vector<float>& in, int bits, Dither dither) {
    std::mt19937 noise{0x0bf5eedu};
    const double scale = std::ldexp(1.0, bits - 1);
    Reference out;
    for (const float x : in) {
        if (!std::isfinite(x)) {
            out.samples.push_back(0);
            continue;
        }
        double triangular = 0.0;
        if (dither == Dither::tpdf) {
            const double first = static_cast<double>(noise());
            const double second = static_cast<double>(noise());
            triangular = (first - second) / 4294967296.0;
        }
        double value = std::nearbyint(x * scale + triangular);
        if (value < -scale || value > scale - 1.0) {
            ++out.clipped;
            value = value < -scale ? -scale : scale - 1.0;
        }
        out.samples.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(value))
                                                        << (32 - bits)));
    }
    return out;
}

// Ties at every width, values just inside and beyond full scale, huge, tiny,
// denormal, NaN and infinite samples, then noise.
std::vector<float> trickySignal() {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> signal = {0.0f, -0.0f, 1.0f, -1.0f, 0.99999994f, -1.0000001f, 2.0f, -2.0f, 3e38f, -3e38f,
                                 inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e-40f, -1e-40f, 1e-30f};
    for (int bits : {8, 16, 24}) {
        const float step = std::ldexp(1.0f, 1 - bits);
        for (int k = -3; k <= 3; ++k) signal.push_back((static_cast<float>(k) + 0.5f) * step);
    }
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> spread(-1.2f, 1.2f);
    for (int i = 0; i < 20000; ++i) {
        const float x = spread(generator);
        signal.push_back(i % 97 == 0 ? std::numeric_limits<float>::quiet_NaN() : i % 89 == 0 ? inf : x);
    }
    return signal;
}

struct QuantizerCase {
    int bits;
    Dither dither;
};

class QuantizerAgainstReference : public ::testing::TestWithParam<QuantizerCase> {};

TEST_P(QuantizerAgainstReference, GivesTheReferenceInChunksOfAnySize) {
    const auto [bits, dither] = GetParam();
    const std::vector<float> signal = trickySignal();
    const Reference expected = reference(signal, bits, dither);
    for (const std::size_t chunk : {signal.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE(chunk);
        SampleQuantizer quantizer(bits, dither);
        std::vector<std::int32_t> out(signal.size());
        for (std::size_t start = 0; start < signal.size(); start += chunk)
            quantizer.convert(signal.data() + start, std::min(chunk, signal.size() - start), out.data() + start);
        EXPECT_EQ(out, expected.samples);
        EXPECT_EQ(quantizer.clipped(), expected.clipped);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, QuantizerAgainstReference,
                         ::testing::Values(QuantizerCase{8, Dither::none}, QuantizerCase{16, Dither::none},
                                           QuantizerCase{24, Dither::none}, QuantizerCase{32, Dither::none},
                                           QuantizerCase{8, Dither::tpdf}, QuantizerCase{16, Dither::tpdf},
                                           QuantizerCase{24, Dither::tpdf}));

}  // namespace
