/*
 * Computes the coefficients of the low-pass and high-pass sections. Each setFrequency sets the
 * bypass flag and stores the corner before cornerOutsideBand reads it, then picks a plain gain or
 * a real design for the current sample rate.
 */
#include "dsp/butterworth_filter.h"

#include <cmath>
#include <numbers>

// With the corner at a quarter of the sample rate the tangent is 1, so c = 1, a0 = 1 / 3.414 =
// 0.293, b1 = 0 and b2 = 0.293 * 0.586 = 0.172.
void ButterworthFilter::design(float prewarped, double sign) {
    c = prewarped;
    const double cc = static_cast<double>(c) * c;
    const double rootTwoC = std::numbers::sqrt2 * c;
    a0 = static_cast<float>(1.0 / (1.0 + rootTwoC + cc));
    a1 = static_cast<float>(sign * 2.0 * a0);
    a2 = a0;
    b1 = static_cast<float>(sign * 2.0 * a0 * (1.0 - cc));
    b2 = static_cast<float>(a0 * (1.0 - rootTwoC + cc));
}

void ButterworthFilter::designGain(float gain) {
    c = 0.0f;
    a0 = gain;
    a1 = 0.0f;
    a2 = 0.0f;
    b1 = 0.0f;
    b2 = 0.0f;
}

void ButterworthLowPass::setFrequency(float hz) {
    bypass = bypassesAt(hz) ? -1 : 0;
    frequency = hz;
    if (cornerOutsideBand()) designGain(1.0f);
    else design(static_cast<float>(1.0 / std::tan(kPi * frequency / static_cast<double>(getSampleRate()))), 1.0);
}

void ButterworthHighPass::setFrequency(float hz) {
    bypass = bypassesAt(hz) ? -1 : 0;
    frequency = hz;
    if (cornerOutsideBand()) designGain(0.0f);
    else design(static_cast<float>(std::tan(kPi * frequency / static_cast<double>(getSampleRate()))), -1.0);
}
