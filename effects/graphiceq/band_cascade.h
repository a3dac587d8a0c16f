// The graphic equaliser's bands in series over one processing call, then the
// master gain: output = gain × the last band's output, the first band taking the
// input.
//
// The bands run skewed in time: at step t band k takes sample t − k, its input
// being what band k − 1 gave one step earlier. Sample by sample, each sample would
// wait for the whole series of seven bands before the next could start, as every
// band holds state, and the processor cannot look that far ahead; skewed, the
// bands of one step do not wait for each other. Every band sees the same inputs
// in the same order, so the output is the one of running the samples through the
// bands one by one. Steps go from 0 to n + N − 2: while the series fills and
// drains, some bands have no sample to take.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "effects/eq/eq_band.h"

namespace band_cascade {

template <std::size_t... k>
std::array<EqBand::Runner, sizeof...(k)> runnersFor(std::array<EqBand, sizeof...(k)>& bands,
                                                     std::index_sequence<k...>) {
    return {EqBand::Runner(bands[k])...};
}

template <typename Output, bool kPartial, std::size_t N>
void step(std::array<EqBand::Runner, N>& bands, std::array<double, N>& passed, const float* in, float* out,
          float gain, std::int32_t t, std::int32_t n) {
    constexpr int kCount = static_cast<int>(N);
    // From the last band down, so that each takes what the one before gave at the step before.
    for (int k = kCount - 1; k >= 0; --k) {
        if constexpr (kPartial) {
            if (t - k < 0 || t - k >= n) continue;
        }
        const auto b = static_cast<std::size_t>(k);
        passed[b] = bands[b].filter(k == 0 ? static_cast<double>(in[t]) : passed[b - 1]);
    }
    const std::int32_t m = t - (kCount - 1);
    if (!kPartial || (m >= 0 && m < n)) Output::store(out[m], gain * static_cast<float>(passed[N - 1]));
}

}  // namespace band_cascade

// Runs n samples of in through the bands, lowest index first, into out.
template <typename Output, std::size_t N>
void runBandCascade(std::array<EqBand, N>& sections, const float* in, float* out, float gain, std::int32_t n) {
    constexpr auto kCount = static_cast<std::int32_t>(N);
    std::array<EqBand::Runner, N> bands = band_cascade::runnersFor(sections, std::make_index_sequence<N>());
    std::array<double, N> passed{};
    std::int32_t t = 0;
    for (; t < std::min(kCount - 1, n); ++t) band_cascade::step<Output, true>(bands, passed, in, out, gain, t, n);
    for (; t < n; ++t) band_cascade::step<Output, false>(bands, passed, in, out, gain, t, n);
    for (; t < n + kCount - 1; ++t) band_cascade::step<Output, true>(bands, passed, in, out, gain, t, n);
}
