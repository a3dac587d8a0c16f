// The finiteness checks the effects run after each block: one value that is not a number
// is found wherever it lies, and no finite value, however large or small, is taken for one.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "dsp/finite_state.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Finite values of every kind: the largest, the smallest normal and denormal, both zeros.
std::vector<float> finiteRun(std::size_t count) {
    const float kinds[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                           -0.0f, 0.0f, 0.5f, -1e30f};
    std::vector<float> run(count);
    for (std::size_t i = 0; i < count; ++i) run[i] = kinds[i % std::size(kinds)];
    return run;
}

TEST(FiniteState, EverySampleOfAnArrayIsLookedAt) {
    for (std::size_t count = 0; count <= 40; ++count) {
        const std::vector<float> clean = finiteRun(count);
        EXPECT_TRUE(allSamplesFinite(clean.data(), count)) << count;
        for (std::size_t at = 0; at < count; ++at) {
            for (float poison : {kNaN, kInf, -kInf}) {
                std::vector<float> poisoned = clean;
                poisoned[at] = poison;
                EXPECT_FALSE(allSamplesFinite(poisoned.data(), count)) << count << " samples, " << poison << " at " << at;
            }
        }
    }
}

TEST(FiniteState, RingChecksOnlyTheRecentSamplesAcrossTheWrap) {
    constexpr unsigned kMask = 15;
    for (unsigned end = 0; end <= 2 * kMask + 1; ++end) {
        for (unsigned count = 0; count <= kMask + 2; ++count) {
            for (unsigned at = 0; at <= kMask; ++at) {
                std::vector<float> ring = finiteRun(kMask + 1);
                ring[at] = kNaN;
                // Where the NaN lies among the count samples before end, going round the ring.
                const unsigned back = ((end & kMask) + kMask + 1 - at - 1) & kMask;
                const bool recent = count > kMask || back < count;
                EXPECT_EQ(recentRingSamplesFinite(ring.data(), kMask, end, count), !recent)
                    << "end " << end << ", count " << count << ", NaN at " << at;
            }
        }
    }
}

}  // namespace
