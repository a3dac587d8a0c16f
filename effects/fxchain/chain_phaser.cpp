/*
 * Computes the exponential sweep's limits and per-sample multipliers, and empties the stages.
 */
#include "effects/fxchain/chain_phaser.h"

#include "dsp/pi.h"

void ChainPhaser::setSweep(float depth, float rate, float sampleRate) {
    const double range = std::pow(2.0, 10.0 * depth);
    sweep.low = static_cast<float>(160.0 * kPi / sampleRate);
    sweep.high = static_cast<float>(range * 160.0 * kPi / sampleRate);
    // At rate 0.1 the exponent is 1 / sampleRate, so sampleRate steps, one second, multiply up to
    // the full range.
    sweep.rising = static_cast<float>(std::pow(range, 10.0 * rate / sampleRate));
    sweep.falling = static_cast<float>(1.0 / sweep.rising);
    if (!started) {
        position.omega = sweep.low;
        started = true;
    }
    position.step = sweep.rising;
}

void ChainPhaser::clear() {
    clearStages();
    started = false;
}
