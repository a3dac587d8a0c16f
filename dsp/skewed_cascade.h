// A series of stateful stages run over a block skewed in time: at step t stage k takes
// sample t − k, its input being what stage k − 1 gave one step earlier. Sample by sample,
// each sample would wait for the whole series before the next could start, as every
// stage holds state, and the processor cannot look that far ahead; skewed, the stages of
// one step do not wait for each other. Every stage sees the same inputs in the same
// order, so every output is the one of running the samples through the stages one by
// one. Steps go from 0 to n + kCount − 2: while the series fills and drains, some stages
// have no sample to take.
//
// The stages are the caller's, for stage k (0 to kCount − 1) and sample m (0 to n − 1):
//   double input(m)       the first stage's input for sample m
//   void run(k, m, x)     runs stage k on sample m with input x
//   double output(k)      stage k's latest output
//   void tap(m, y)        takes y, stage kTapped's output for sample m, once that is known
#pragma once

#include <algorithm>
#include <cstdint>

namespace skewed_cascade {

// One step; from the last stage down, so that each takes what the one before gave at the
// step before.
template <int kCount, int kTapped, bool kPartial, typename Stages>
void step(Stages& stages, std::int32_t t, std::int32_t n) {
    for (int k = kCount - 1; k >= 0; --k) {
        const std::int32_t m = t - k;
        if constexpr (kPartial) {
            if (m < 0 || m >= n) continue;
        }
        stages.run(k, m, k == 0 ? stages.input(m) : stages.output(k - 1));
    }
    const std::int32_t m = t - kTapped;
    if (!kPartial || (m >= 0 && m < n)) stages.tap(m, stages.output(kTapped));
}

}  // namespace skewed_cascade

// Runs samples 0 to n − 1 through stages 0 to kCount − 1 in series, handing each output
// of stage kTapped to the caller.
template <int kCount, int kTapped, typename Stages>
void runSkewedCascade(Stages& stages, std::int32_t n) {
    static_assert(kCount > 0 && kTapped >= 0 && kTapped < kCount);
    std::int32_t t = 0;
    for (; t < std::min(kCount - 1, n); ++t) skewed_cascade::step<kCount, kTapped, true>(stages, t, n);
    for (; t < n; ++t) skewed_cascade::step<kCount, kTapped, false>(stages, t, n);
    for (; t < n + kCount - 1; ++t) skewed_cascade::step<kCount, kTapped, true>(stages, t, n);
}
