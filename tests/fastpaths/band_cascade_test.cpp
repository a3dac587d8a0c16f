// The graphic equaliser's bands run skewed in time against the same bands run one sample
// at a time through the whole series, then the master gain.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "effects/eq/eq_band.h"
#include "effects/graphiceq/band_cascade.h"
#include "framework/output_mode.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;

// Band settings drawn per case: peaking bands of any gain, some flat, some bypassed, some shelves.
template <std::size_t N>
void design(std::array<EqBand, N>& bands, fastpaths::Random& random, double bypassChance) {
    for (std::size_t k = 0; k < N; ++k) {
        const float hz = static_cast<float>(80.0 * (1u << (k % 8)) * random.uniform(0.7, 1.4));
        const int pick = random.integer(0, 5);
        const float gainDb = pick == 0 ? 0.0f : random.uniformFloat(-24.0f, 24.0f);
        if (pick == 1) bands[k].designLowShelf(hz, gainDb, ShelfSlope::of(random.uniformFloat(0.0f, 1.0f)));
        else if (pick == 2) bands[k].designHighShelf(hz, gainDb, ShelfSlope::of(random.uniformFloat(0.0f, 1.0f)));
        else bands[k].designPeaking(hz, gainDb, random.uniformFloat(0.1f, 3.0f));
        bands[k].setBypassed(random.chance(bypassChance));
    }
}

// Sample by sample through band 0, 1, ... N - 1; every band state is a float, so a runner
// per sample and band computes what one per block does.
template <typename Output, std::size_t N>
void serialCascade(std::array<EqBand, N>& bands, const float* in, float* out, float gain, int n) {
    for (int m = 0; m < n; ++m) {
        double signal = in[m];
        for (EqBand& band : bands) {
            EqBand::Runner runner(band);
            signal = runner.filter(signal);
        }
        Output::store(out[m], gain * static_cast<float>(signal));
    }
}

// Every length to 40, which covers the series filling and draining in short blocks, and a
// few long ones; a short block last reads the state the long ones left.
std::vector<int> blockLengths() {
    std::vector<int> lengths;
    for (int n = 0; n <= 40; ++n) lengths.push_back(n);
    for (int n : {63, 64, 65, 512, 1001, 8}) lengths.push_back(n);
    return lengths;
}

struct CascadeCase {
    const char* name;
    bool accumulate;  // AddToOutput, else WriteToOutput
    bool inPlace;     // the input buffer is the output buffer
    double bypassChance;
    float gain;
};

const CascadeCase kCases[] = {
    {"replacing", false, false, 0.0, 0.7f},
    {"accumulating", true, false, 0.0, 1.3f},
    {"replacing in place", false, true, 0.0, 2.0f},
    {"accumulating in place", true, true, 0.0, 0.25f},
    {"some bands bypassed", false, false, 0.4, 1.0f},
    {"every band bypassed", true, false, 1.0, 0.5f},
};

template <std::size_t N>
void checkCascade(const CascadeCase& c, std::uint32_t seed) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(::testing::Message() << N << " bands");
    fastpaths::Random random(seed);
    std::array<EqBand, N> bands;
    design(bands, random, c.bypassChance);
    std::array<EqBand, N> reference = bands;
    // The lengths run in turn on the same bands, so each block starts from the state the last left.
    for (int n : blockLengths()) {
        SCOPED_TRACE(::testing::Message() << "block of " << n);
        std::vector<float> in(static_cast<std::size_t>(n));
        std::vector<float> out(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            in[i] = random.sample();
            out[i] = random.sample();
        }
        std::vector<float> expected = c.inPlace ? in : out;
        std::vector<float> actual = expected;
        const float* expectedIn = c.inPlace ? expected.data() : in.data();
        const float* actualIn = c.inPlace ? actual.data() : in.data();
        if (c.accumulate) {
            serialCascade<AddToOutput>(reference, expectedIn, expected.data(), c.gain, n);
            runBandCascade<AddToOutput>(bands, actualIn, actual.data(), c.gain, n);
        } else {
            serialCascade<WriteToOutput>(reference, expectedIn, expected.data(), c.gain, n);
            runBandCascade<WriteToOutput>(bands, actualIn, actual.data(), c.gain, n);
        }
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_TRUE(sameBits(expected[i], actual[i])) << "sample " << i;
    }
}

TEST(BandCascade, SkewedBandsMatchTheSerialCascade) {
    std::uint32_t seed = 1;
    for (const CascadeCase& c : kCases) {
        checkCascade<7>(c, seed++);  // the graphic equaliser's seven bands
        checkCascade<1>(c, seed++);
        checkCascade<2>(c, seed++);
        checkCascade<3>(c, seed++);
    }
}

}  // namespace
