// PhaseOscillator: turns elapsed time into an angle, angle = angleStep * time + angleOffset,
// for a user that applies its own wave function to the angle. One cycle spans phaseRange()
// angle units: 1 in PhaseOscillator (cycles), 2*pi in RadianOscillator (for sin), 4 in
// QuadrantOscillator (quarter cycles, for triangle).
//
//   rate        cycles per second, 1.0 after construction
//   time        seconds elapsed, accumulated in 32-bit float by advance()
//   sampleCount samples since reset(); setRate keeps the angle continuous once it is running
//   phase       degrees, 360 after reset() (one full turn); phaseShift: extra degrees, 0
//
// Per sample the user reads angle(), applies its wave function, then calls advance().
// A variant's phaseRange() takes effect with the next update(), e.g. from setSampleRate().
#pragma once

#include <cmath>
#include <limits>

#include "dsp/op_audio_part.h"

class PhaseOscillator : public OpAudioPart {
public:
    PhaseOscillator();

    // An oscillator's clear() is its reset(): time 0, phase 360, phaseShift 0.
    void clear() override { reset(); }
    void update() override;
    virtual float getRate();
    virtual void setRate(float hz);
    virtual float getPhaseDegrees();
    virtual float phaseRange();

    void reset();

    float angle() const {
        return static_cast<float>(static_cast<double>(angleStep) * time + static_cast<double>(angleOffset));
    }

    void advance() {
        time = static_cast<float>(static_cast<double>(time) + samplePeriod);
        sampleCount += sampleCount < kMaxSampleCount ? 1 : 0;  // saturates instead of overflowing
    }

    float getTime() const { return time; }
    int getSampleCount() const { return sampleCount; }
    float getAngleStep() const { return angleStep; }
    float getAngleOffset() const { return angleOffset; }

private:
    static constexpr int kMaxSampleCount = std::numeric_limits<int>::max();

    float rate = 1.0f;
    float time = 0.0f;
    int sampleCount = 0;
    float phaseShift = 0.0f;
    float phase = 360.0f;
    float angleOffset = 0.0f;
    float angleStep = 0.0f;
};

class RadianOscillator : public PhaseOscillator {
public:
    float phaseRange() override;
};

class QuadrantOscillator : public PhaseOscillator {
public:
    float phaseRange() override;

    // Triangle wave of a quarter-cycle angle: 0 at q = 0, +1 at 1, 0 at 2, -1 at 3, period 4.
    static float triangle(float q) {
        const double v = static_cast<double>(q) + 5.0;  // a full cycle plus a quarter: starts at 0, rising
        // The multiple of 4 not above v, as (v - 0.5) rounded to nearest with its two low bits cleared.
        const double cycleStart = 4.0 * std::floor(std::nearbyint(v - 0.5) / 4.0);
        const double u = v - cycleStart;
        return static_cast<float>(u < 2.0 ? u - 1.0 : 3.0 - u);
    }
};
