// The phaser's all-pass chain run skewed in time (processSkewed) against the same chain
// run one sample at a time through its sections (process), for each section count.
#include <gtest/gtest.h>

#include <vector>

#include "effects/stagephaser/allpass_chain.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;

// A chain input and a coefficient as the phaser gives them: float values, the
// coefficient (1 - w) / (1 + w) of a sweep position w above 0.
struct Inputs {
    std::vector<double> u;
    std::vector<double> a;
};

Inputs draw(fastpaths::Random& random, int n) {
    Inputs inputs;
    for (int m = 0; m < n; ++m) {
        inputs.u.push_back(random.sample());
        const double w = random.uniform(0.001, 3.0);
        inputs.a.push_back(static_cast<float>((1.0 - w) / (1.0 + w)));
    }
    return inputs;
}

// Every length to 40 (the chain filling and draining in short runs), the phaser's stretch
// and a long run, then a short one that reads the state they left.
std::vector<int> runLengths() {
    std::vector<int> lengths;
    for (int n = 0; n <= 40; ++n) lengths.push_back(n);
    for (int n : {127, 128, 1000, 5}) lengths.push_back(n);
    return lengths;
}

// kStages sections as the phaser runs them: four, or all eight, with the tap after the last.
template <int kStages>
void checkSkewedChain() {
    constexpr bool kAllEight = kStages > 4;
    SCOPED_TRACE(::testing::Message() << kStages << " sections");
    fastpaths::Random random(static_cast<std::uint32_t>(kStages));
    AllpassChain chain;
    AllpassChain reference;
    for (int n : runLengths()) {
        SCOPED_TRACE(::testing::Message() << "run of " << n);
        const Inputs in = draw(random, n);
        std::vector<double> taps(static_cast<std::size_t>(n));
        std::vector<double> expected(taps.size());
        AllpassChain::Runner skewed(chain);
        AllpassChain::Runner serial(reference);
        skewed.processSkewed<kAllEight, kStages>(in.u.data(), in.a.data(), taps.data(), n);
        for (std::size_t m = 0; m < expected.size(); ++m) {
            serial.process<kAllEight>(in.u[m], in.a[m]);
            expected[m] = serial.output(kStages);
        }
        for (std::size_t m = 0; m < expected.size(); ++m) ASSERT_TRUE(sameBits(expected[m], taps[m])) << "sample " << m;
        for (int section = 1; section <= AllpassChain::kSections; ++section)
            ASSERT_TRUE(sameBits(serial.output(section), skewed.output(section))) << "section " << section;
    }
}

TEST(AllpassChain, SkewedSectionsMatchTheSerialChain) {
    checkSkewedChain<2>();
    checkSkewedChain<4>();
    checkSkewedChain<6>();
    checkSkewedChain<8>();
}

}  // namespace
