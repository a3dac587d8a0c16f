/*
 * Passes rate, clearing and delay settings on to the all-pass's line, and keeps the gain derived
 * from the coefficient in step with it.
 */
#include "effects/ambience/diffusion_allpass.h"

#include "effects/ambience/held_delay.h"

void DiffusionAllpass::setSampleRate(float hz) {
    OpAudioPart::setSampleRate(hz);
    delay.setSampleRate(hz);
}

void DiffusionAllpass::clear() {
    lastDelayed = 0.0f;
    lastStored = 0.0f;
    delay.clear();
}

void DiffusionAllpass::dump() { delay.dump(); }

void DiffusionAllpass::setCoefficient(float a) {
    coefficient = a;
    // Worked out in double and rounded once; a = 0.5 gives 0.75.
    oneMinusSquared = static_cast<float>(1.0 - static_cast<double>(a) * a);
}

void DiffusionAllpass::setDelayInMs(float ms) { setHeldDelayInMs(delay, ms); }

void DiffusionAllpass::reserveDelay(float longestMs) { reserveHeld(delay, samplesOfMs(delay, longestMs)); }
