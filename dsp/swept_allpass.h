// First-order all-pass sections whose break frequency an exponential sweep moves, as the
// phasers build them.
//
// A section has the transfer function (a − z⁻¹) / (1 − a·z⁻¹): y = a·(x + y₁) − x₁, where
// x₁ and y₁ are its previous input and output, worked in double and rounded to a float.
// Its coefficient a = (1 − ω) / (1 + ω) comes from the prewarp value ω = π·f / sample rate
// of the break frequency f. The sweep moves ω exponentially between two limits, a
// triangle in log-frequency: each sample ω is multiplied by the rising step on the way up
// and by the falling step on the way down, turning at either limit.
#pragma once

// The coefficient a of a section for the prewarp value ω.
inline float allpassCoefficientOf(float omega) {
    return static_cast<float>((1.0 - static_cast<double>(omega)) / (1.0 + static_cast<double>(omega)));
}

// A section's output for input x with coefficient a, from its previous input and previous
// output; all four are float values.
inline double allpassOutput(double x, double a, double previousInput, double previousOutput) {
    return static_cast<float>(a * (x + previousOutput) - previousInput);
}

// Where a sweep stands, as a prewarp value, and the step it moves by each sample: the
// rising step on the way up, the falling one on the way down.
struct SweepPosition {
    float omega = 0.0f;
    float step = 1.0f;
};

// The limits of an exponential sweep and its per-sample steps.
struct SweepLimits {
    float low = 0.0f;
    float high = 0.0f;
    float rising = 1.0f;
    float falling = 1.0f;

    // One sample's move: turn at either limit, then step.
    void advance(SweepPosition& position) const {
        if (position.omega >= high) position.step = falling;
        else if (position.omega <= low) position.step = rising;
        position.omega *= position.step;
    }
};
