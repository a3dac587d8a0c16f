/*
 * Maps rate and phase to a straight line in time: update() sets its slope and offset, and
 * setRate() shifts the phase when the slope changes mid-run.
 */
#include "dsp/phase_oscillator.h"

#include <cmath>

PhaseOscillator::PhaseOscillator() {
    sampleCount = 0;
    setRate(1.0f);
    reset();
    update();
}

void PhaseOscillator::reset() {
    sampleCount = 0;
    time = 0.0f;
    phase = 360.0f;
    phaseShift = 0.0f;
    update();
}

void PhaseOscillator::update() {
    const double range = phaseRange();
    angleStep = static_cast<float>(range * rate);
    angleOffset = static_cast<float>(range * (static_cast<double>(phaseShift) + phase) / 360.0);
}

float PhaseOscillator::getRate() { return rate; }

void PhaseOscillator::setRate(float hz) {
    if (sampleCount == 0) {
        rate = hz;
    } else {
        // Running: move the phase so that the angle does not jump at this instant.
        const float before = getPhaseDegrees();
        rate = hz;
        const float after = getPhaseDegrees();
        // Going from 1 Hz to 2 Hz at 0.25 s, 90 degrees becomes 180, so phase drops from 360 to
        // 270 and the base class's angle stays at 1.25. Both readings wrap at 360, so the angle
        // may still move by whole cycles, which a periodic wave ignores.
        phase = static_cast<float>(static_cast<double>(phase) + (static_cast<double>(before) - after));
    }
    update();
}

float PhaseOscillator::getPhaseDegrees() {
    return static_cast<float>(std::fmod(static_cast<double>(rate) * time * 360.0, 360.0));
}

float PhaseOscillator::phaseRange() { return 1.0f; }

float RadianOscillator::phaseRange() { return 6.2831855f; }

float QuadrantOscillator::phaseRange() { return 4.0f; }
