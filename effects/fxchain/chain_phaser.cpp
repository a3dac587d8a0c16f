#include "effects/fxchain/chain_phaser.h"

#include "dsp/pi.h"

void ChainPhaser::setSweep(float depth, float rate, float sampleRate) {
    const double range = std::pow(2.0, 10.0 * depth);
    sweepLow = static_cast<float>(160.0 * kPi / sampleRate);
    sweepHigh = static_cast<float>(range * 160.0 * kPi / sampleRate);
    multiplier = static_cast<float>(std::pow(range, 10.0 * rate / sampleRate));
    downStep = static_cast<float>(1.0 / multiplier);
    if (!started) {
        coefficient = sweepLow;
        started = true;
    }
    step = multiplier;
}

void ChainPhaser::clear() {
    clearStages();
    started = false;
}
