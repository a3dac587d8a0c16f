#include "effects/ambience/damped_comb.h"

#include <cmath>

#include "dsp/prime_table.h"
#include "effects/ambience/held_delay.h"

namespace {

constexpr float kShortestDecaySeconds = 0.0001f;
constexpr double kDecayBase = 0.001;  // −60 dB
constexpr float kFeedbackLimit = 0.999f;

float msOf(float seconds) { return static_cast<float>(static_cast<double>(seconds) * 1000.0); }

}  // namespace

void DampedComb::setSampleRate(float hz) {
    OpAudioPart::setSampleRate(hz);
    // The difference filter keeps its own rate: nothing in it depends on one.
    sumFilter.setSampleRate(hz);
    delay.setSampleRate(hz);
}

void DampedComb::clear() {
    lastOutput = 0.0f;
    differenceFilter.clear();
    sumFilter.clear();
    delay.clear();
}

void DampedComb::dump() { delay.dump(); }

// The length setLoopSeconds gives: the delay of the loop time, rounded up to a prime.
void DampedComb::reserveLoop(float longestSeconds) {
    reserveHeld(delay, primeAtOrAbove(samplesOfMs(delay, msOf(longestSeconds))));
}

void DampedComb::setLoopSeconds(float seconds) {
    loopSeconds = seconds;
    delay.setDelayInMs(msOf(loopSeconds));
    delay.roundDelayToPrime();
    holdWithinLine(delay);
    recomputeDecay();
}

void DampedComb::setDecaySeconds(float seconds) {
    decaySeconds = seconds > 0.0f ? seconds : kShortestDecaySeconds;
    recomputeDecay();
}

void DampedComb::setHighDamp(double k) {
    if (!(k > 0.0)) k = 0.00001;
    else if (k >= 1.0) k = 0.99999;
    highDamp = static_cast<float>(k);
    recomputeFeedback();
}

void DampedComb::setLowDamp(float k) {
    lowDamp = k > 0.0f ? k : 0.00001f;
    differenceFilter.setCoefficient(lowDamp);
    recomputeFeedback();
}

void DampedComb::recomputeDecay() {
    // The nominal loop time, not the prime-rounded length, sets the decay.
    decayGain = static_cast<float>(std::pow(kDecayBase, static_cast<double>(loopSeconds) / decaySeconds));
    recomputeFeedback();
}

void DampedComb::recomputeFeedback() {
    const double g = (1.0 - (static_cast<double>(highDamp) + lowDamp)) * decayGain;
    if (g > 1.0) feedback = kFeedbackLimit;
    else if (g < 0.0) feedback = 0.0f;
    else feedback = static_cast<float>(g);
    sumFilter.setCoefficient(highDamp);
}
