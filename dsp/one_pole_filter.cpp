/*
 * Retunes the low-pass while leaving its running state untouched.
 */
#include "dsp/one_pole_filter.h"

void OnePoleLowPass::setFrequency(float hz) {
    bypass = bypassesAt(hz) ? -1 : 0;
    frequency = hz;
    a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * frequency / static_cast<double>(getSampleRate())));
    // Taken from the already rounded a, keeping DC gain near one.
    b = static_cast<float>(1.0 - static_cast<double>(a));
}
