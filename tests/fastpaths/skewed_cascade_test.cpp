// The skewed cascade against the same stages run one sample at a time through the whole
// series, bit for bit: the tapped outputs and every stage's state, for several stage counts
// and taps, over blocks that run in turn on the same stages.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/skewed_cascade.h"
#include "dsp/swept_allpass.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;

struct Section {
    double previousInput = 0.0;
    double previousOutput = 0.0;

    double process(double x, double a) {
        previousOutput = allpassOutput(x, a, previousInput, previousOutput);
        previousInput = x;
        return previousOutput;
    }
};

// All-pass sections, each with a coefficient of its own that every sample nudges, so that a
// stage given the wrong sample's coefficient or input shows in its output.
template <int kCount>
struct Series {
    std::array<Section, kCount> sections{};
    std::array<double, kCount> coefficient{};

    double coefficientFor(int k, std::int32_t m) const {
        return static_cast<float>(coefficient[static_cast<std::size_t>(k)] * (1.0 - 0.001 * (m % 7)));
    }
};

// The callbacks the cascade takes, over a block of inputs.
template <int kCount>
struct Stages {
    Series<kCount>& series;
    const std::vector<double>& in;
    std::vector<double>& taps;

    double input(std::int32_t m) const { return in[static_cast<std::size_t>(m)]; }
    void run(int k, std::int32_t m, double x) {
        series.sections[static_cast<std::size_t>(k)].process(x, series.coefficientFor(k, m));
    }
    double output(int k) const { return series.sections[static_cast<std::size_t>(k)].previousOutput; }
    void tap(std::int32_t m, double y) { taps[static_cast<std::size_t>(m)] = y; }
};

template <int kCount, int kTapped>
std::vector<double> serial(Series<kCount>& series, const std::vector<double>& in) {
    std::vector<double> taps(in.size());
    for (std::size_t m = 0; m < in.size(); ++m) {
        double signal = in[m];
        for (int k = 0; k < kCount; ++k) {
            signal = series.sections[static_cast<std::size_t>(k)].process(
                signal, series.coefficientFor(k, static_cast<std::int32_t>(m)));
            if (k == kTapped) taps[m] = signal;
        }
    }
    return taps;
}

// Every length to 64, which covers the series filling and draining in short blocks, then
// longer ones and a short one that reads the state they left.
std::vector<int> blockLengths() {
    std::vector<int> lengths;
    for (int n = 0; n <= 64; ++n) lengths.push_back(n);
    for (int n : {61, 512, 1}) lengths.push_back(n);
    return lengths;
}

template <int kCount, int kTapped>
void checkCascade(std::uint32_t seed) {
    SCOPED_TRACE(::testing::Message() << kCount << " stages, tap after stage " << kTapped);
    fastpaths::Random random(seed);
    Series<kCount> skewedSeries;
    for (double& a : skewedSeries.coefficient) a = random.uniformFloat(-0.95f, 0.95f);
    Series<kCount> serialSeries = skewedSeries;
    for (int n : blockLengths()) {
        SCOPED_TRACE(::testing::Message() << "block of " << n);
        std::vector<double> in;
        for (int m = 0; m < n; ++m) in.push_back(random.sample());
        const std::vector<double> expected = serial<kCount, kTapped>(serialSeries, in);
        std::vector<double> taps(in.size());
        Stages<kCount> stages{skewedSeries, in, taps};
        runSkewedCascade<kCount, kTapped>(stages, n);
        for (std::size_t m = 0; m < taps.size(); ++m) ASSERT_TRUE(sameBits(expected[m], taps[m])) << "sample " << m;
        for (std::size_t k = 0; k < skewedSeries.sections.size(); ++k) {
            ASSERT_TRUE(sameBits(serialSeries.sections[k].previousInput, skewedSeries.sections[k].previousInput))
                << "stage " << k;
            ASSERT_TRUE(sameBits(serialSeries.sections[k].previousOutput, skewedSeries.sections[k].previousOutput))
                << "stage " << k;
        }
    }
}

TEST(SkewedCascade, MatchesTheStagesRunSampleBySample) {
    checkCascade<1, 0>(1);
    checkCascade<2, 1>(2);
    checkCascade<3, 2>(3);
    checkCascade<4, 1>(4);
    checkCascade<7, 6>(7);
    checkCascade<8, 3>(8);
    checkCascade<8, 7>(9);
    checkCascade<12, 11>(10);
}

}  // namespace
