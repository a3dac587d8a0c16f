// Laws and per-sample steps the dynamics effects have in common. Constants are
// single precision; the arithmetic around them runs in double and is rounded to
// float where the result is stored.
#pragma once

#include <cmath>

#include "dsp/finite_state.h"

namespace dynamics {

// A law from a normalised value to the setting it stands for.
using Law = float (*)(float v);

// scale·v² + floor, scale·v³ + floor and scale·(1 − v)³ + floor: the shapes of the
// threshold and ratio laws, each effect naming its own constants.
inline float squareLaw(float v, float scale, float floor) {
    const double x = v;
    return static_cast<float>(scale * (x * x) + floor);
}

inline float cubeLaw(float v, float scale, float floor) {
    const double x = v;
    return static_cast<float>(scale * (x * x * x) + floor);
}

inline float fallingCubeLaw(float v, float scale, float floor) {
    const double x = 1.0 - v;
    return static_cast<float>(scale * (x * x * x) + floor);
}

// Envelope smoothing coefficient of a normalised Attack or Release value: 0.0
// (instantaneous) at exactly zero, 0.7 to about 0.961 below 0.3, 0.979 to 0.9999
// from 0.3 on. The two pieces do not meet: hosts see a jump at 0.3.
inline float smoothingCoefficient(float v) {
    if (v == 0.0f) return 0.0f;
    if (static_cast<double>(v) < 0.3) return static_cast<float>(0.7f + 0.87000006f * static_cast<double>(v));
    constexpr float upperSpan = 0.9999f - 0.97f;  // 0.029899955: v = 1 gives 0.9999
    return static_cast<float>(0.97f + upperSpan * static_cast<double>(v));
}

// The attack and release laws of the effects on the noise gate's detector.
struct SmoothingLaws {
    static constexpr Law attack = smoothingCoefficient;
    static constexpr Law release = smoothingCoefficient;
};

// Milliseconds an envelope with coefficient c takes to cover 99 % of a step; 0.0
// for an instantaneous (or negative) coefficient. Shown from the current rate.
inline double settlingTimeMs(float c, float sampleRateHz) {
    if (!(c > 0.0f)) return 0.0;
    return std::log(0.01) / std::log(static_cast<double>(c)) / sampleRateHz * 1000.0;
}

// Make-up or output gain of a normalised Master value: 1.0 (0 dB) to 16.0 (24.08 dB).
inline float masterGainOf(float v) { return static_cast<float>(15.0f * static_cast<double>(v) + 1.0f); }

// Whether an envelope still holds a level: a smoothed rectified level is finite and
// never below zero. NaN or infinite input, or a coefficient far outside its range,
// leaves one that is not, and such an envelope does not recover by itself, or only
// after minutes; the effects then clear it after the block.
inline bool holdsLevel(float envelope) { return envelope >= 0.0f && allFinite(envelope); }

// The stereo-linked detector input: the mean rectified level of both channels.
inline double stereoLevel(float left, float right) {
    return (std::fabs(static_cast<double>(left)) + std::fabs(static_cast<double>(right))) * 0.5;
}

// One step of a one-pole envelope toward its input with coefficient c (0 follows
// the input at once), with c and 1 − c worked out once, outside the sample loop.
class SmoothingStep {
public:
    explicit SmoothingStep(float c) : keep(c), take(1.0 - static_cast<double>(c)) {}
    float operator()(float envelope, double input) const { return static_cast<float>(take * input + keep * envelope); }

private:
    double keep;
    double take;
};

}  // namespace dynamics
