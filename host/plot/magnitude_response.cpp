/*
 * Transforms an impulse response once into a table of decibels per bin, which at() then reads at
 * any frequency by linear interpolation.
 */
#include "host/plot/magnitude_response.h"

#include <algorithm>
#include <cmath>

#include "host/plot/levels.h"
#include "host/plot/fourier_transform.h"

namespace plot {

double MagnitudeResponse::at(double hz) const {
    if (decibels.empty()) return kFloorDb;
    // With binHz 10, a frequency of 25 Hz gives position 2.5, halfway between bins 2 and 3.
    const double position = std::clamp(hz / binHz, 0.0, static_cast<double>(decibels.size() - 1));
    const auto below = static_cast<std::size_t>(position);
    // The last bin has no upper neighbour to interpolate towards, and a table of one bin has none
    // at all.
    if (below + 1 >= decibels.size()) return decibels.back();
    const double fraction = position - static_cast<double>(below);
    return decibels[below] + fraction * (decibels[below + 1] - decibels[below]);
}

MagnitudeResponse magnitudeResponse(const std::vector<float>& impulseResponse, double sampleRate) {
    RealSpectrum spectrum(powerOfTwoAtLeast(impulseResponse.size()));
    std::copy(impulseResponse.begin(), impulseResponse.end(), spectrum.frame());
    std::vector<double> powers;
    spectrum.transform(powers);
    MagnitudeResponse response;
    response.binHz = sampleRate / static_cast<double>(spectrum.frameSize());
    response.decibels.reserve(powers.size());
    for (double p : powers) response.decibels.push_back(powerDb(p));
    return response;
}

}  // namespace plot
