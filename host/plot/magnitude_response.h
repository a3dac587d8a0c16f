// The magnitude response of a linear plug-in, from its impulse response: the
// power spectrum of the whole response, zero-padded to a power of two, in dB.
#pragma once

#include <vector>

namespace plot {

struct MagnitudeResponse {
    double binHz = 0.0;            // spacing of the bins
    std::vector<double> decibels;  // bin k at k × binHz, from 0 Hz to half the sample rate

    // The response at a frequency, interpolated between the two nearest bins;
    // frequencies outside 0 … half the sample rate take the nearest end.
    double at(double hz) const;
};

MagnitudeResponse magnitudeResponse(const std::vector<float>& impulseResponse, double sampleRate);

}  // namespace plot
