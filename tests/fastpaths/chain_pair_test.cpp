// The phaser's two chains side by side in lanes (ChainPair), in each build, against each
// chain run alone through its sections (AllpassChain::Runner::process), sample by sample,
// for each section count: the same outputs of every section, through runs where the
// silence rule clears both chains and the state carried from one run into the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/double_lanes.h"
#include "dsp/vector_variant.h"
#include "effects/stagephaser/allpass_chain.h"
#include "effects/stagephaser/chain_pair.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;

// One sample: the chains' input, and each chain's sweep position; or a clear.
struct Frame {
    bool cleared;
    double u;
    float omegaA;
    float omegaB;
};

// What the pair gives per sample: the outputs of every section of both chains.
using Outputs = std::vector<DoublePair>;

template <int kStages>
[[gnu::always_inline]] inline void runPair(AllpassChain& a, AllpassChain& b, const std::vector<Frame>& frames,
                                           Outputs& outputs) {
    ChainPair chains(a, b);
    for (const Frame& f : frames) {
        if (f.cleared) chains.clear();
        else chains.process<(kStages > 4)>(f.u, ChainPair::coefficientsOf(f.omegaA, f.omegaB));
        for (int n = 1; n <= AllpassChain::kSections; ++n) outputs.push_back(chains.outputs(n));
    }
    chains.storeInto(a, b);
}

template <int kStages>
void runBaseline(AllpassChain& a, AllpassChain& b, const std::vector<Frame>& frames, Outputs& outputs) {
    runPair<kStages>(a, b, frames, outputs);
}

template <int kStages>
OPFX_WIDE_VARIANT void runWide(AllpassChain& a, AllpassChain& b, const std::vector<Frame>& frames,
                               Outputs& outputs) {
    runPair<kStages>(a, b, frames, outputs);
}

template <int kStages>
void checkPair(VectorVariant variant, std::uint32_t seed) {
    SCOPED_TRACE(::testing::Message() << kStages << " sections");
    fastpaths::Random random(seed);
    AllpassChain pairA, pairB, aloneA, aloneB;
    for (const int length : {0, 1, 9, 128, 300, 5}) {
        SCOPED_TRACE(::testing::Message() << "run of " << length);
        std::vector<Frame> frames;
        for (int i = 0; i < length; ++i)
            frames.push_back({random.chance(0.03), random.sample(), random.uniformFloat(0.001f, 3.0f),
                              random.uniformFloat(0.001f, 3.0f)});

        Outputs outputs;
        if (variant == VectorVariant::wide) runWide<kStages>(pairA, pairB, frames, outputs);
        else runBaseline<kStages>(pairA, pairB, frames, outputs);

        AllpassChain::Runner a(aloneA);
        AllpassChain::Runner b(aloneB);
        std::size_t k = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            if (f.cleared) {
                a.clear();
                b.clear();
            } else {
                a.process<(kStages > 4)>(f.u, allpassCoefficientOf(f.omegaA));
                b.process<(kStages > 4)>(f.u, allpassCoefficientOf(f.omegaB));
            }
            for (int n = 1; n <= AllpassChain::kSections; ++n, ++k) {
                ASSERT_TRUE(sameBits(a.output(n), outputs[k][0])) << "chain A, sample " << i << ", section " << n;
                ASSERT_TRUE(sameBits(b.output(n), outputs[k][1])) << "chain B, sample " << i << ", section " << n;
            }
        }
    }
}

void checkEverySectionCount(VectorVariant variant) {
    checkPair<2>(variant, 2);
    checkPair<4>(variant, 4);
    checkPair<6>(variant, 6);
    checkPair<8>(variant, 8);
}

TEST(ChainPair, BaselineBuildMatchesEachChainAlone) { checkEverySectionCount(VectorVariant::baseline); }

TEST(ChainPair, WideBuildMatchesEachChainAlone) {
    if (!wideVariantRuns()) GTEST_SKIP() << "this processor lacks the wider vectors";
    checkEverySectionCount(VectorVariant::wide);
}

}  // namespace
