// The graphic equaliser's bands in series over one processing call, then the master
// gain: output = gain × the last band's output, the first band taking the input. The
// bands run skewed in time (dsp/skewed_cascade.h), so that the seven of one step do not
// wait for each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dsp/skewed_cascade.h"
#include "effects/eq/eq_band.h"

namespace band_cascade {

// The bands held for the call, each band's latest output, and the buffers.
template <typename Output, std::size_t N>
struct Stages {
    std::array<EqBand::Runner, N> bands;
    std::array<double, N> passed{};
    const float* in;
    float* out;
    float gain;

    double input(std::int32_t m) const { return in[m]; }
    void run(int k, std::int32_t, double x) {
        const auto b = static_cast<std::size_t>(k);
        passed[b] = bands[b].filter(x);
    }
    double output(int k) const { return passed[static_cast<std::size_t>(k)]; }
    void tap(std::int32_t m, double y) { Output::store(out[m], gain * static_cast<float>(y)); }
};

template <typename Output, std::size_t... k>
Stages<Output, sizeof...(k)> stagesFor(std::array<EqBand, sizeof...(k)>& bands, const float* in, float* out,
                                       float gain, std::index_sequence<k...>) {
    return {{EqBand::Runner(bands[k])...}, {}, in, out, gain};
}

}  // namespace band_cascade

// Runs n samples of in through the bands, lowest index first, into out.
template <typename Output, std::size_t N>
void runBandCascade(std::array<EqBand, N>& sections, const float* in, float* out, float gain, std::int32_t n) {
    constexpr auto kCount = static_cast<int>(N);
    auto stages = band_cascade::stagesFor<Output>(sections, in, out, gain, std::make_index_sequence<N>());
    runSkewedCascade<kCount, kCount - 1>(stages, n);
}
