#include "dsp/butterworth_filter.h"

#include <cmath>
#include <numbers>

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

void ButterworthLowPass::setFrequency(float hz) {
    bypass = hz > 9999.0f ? -1 : 0;
    frequency = hz;
    design(static_cast<float>(1.0 / std::tan(kFilterPi * frequency / static_cast<double>(getSampleRate()))), 1.0);
}

void ButterworthHighPass::setFrequency(float hz) {
    bypass = hz < 60.0f ? -1 : 0;
    frequency = hz;
    design(static_cast<float>(std::tan(kFilterPi * frequency / static_cast<double>(getSampleRate()))), -1.0);
}
