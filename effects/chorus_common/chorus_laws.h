// Parameter laws of the modulated-delay chorus effects: how a normalised control value
// v (0.0 to 1.0) becomes a physical setting. Each law is evaluated in double and rounded
// to float where the effect stores the setting in a 32-bit member, so the figures that
// the displays show come out exactly as the controls have always shown them.
#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/sample_count.h"
#include "framework/display.h"

namespace chorus {

// Voice delay time in ms: fullScaleMs · v² (60 ms for the choruses, 20 ms for the flanger).
inline float delayTimeMs(float v, double fullScaleMs) { return static_cast<float>(fullScaleMs * v * v); }

// Sweep rate in Hz: 10 · v².
inline float sweepRateHz(float v) { return static_cast<float>(10.0 * v * v); }

// Cutoff low-pass corner in Hz: 500 + 9500 · v²; 10000 Hz (v = 1.0) bypasses the filter.
inline float cutoffHz(float v) { return static_cast<float>(500.0 + 9500.0 * v * v); }

// Lo Cut high-pass corner in Hz: 2000 · v, linear; below 60 Hz the filter is bypassed.
inline float loCutHz(float v) { return static_cast<float>(2000.0 * v); }

// Feedback gain: 2 · v − 1, from −1.0 (inverted) through 0.0 (none) to +1.0.
inline float feedbackGain(float v) { return static_cast<float>(2.0 * v - 1.0); }

// Master and voice output levels: 2 · v, so 0.5 is unity gain.
inline float levelGain(float v) { return static_cast<float>(2.0 * v); }

// Pre-delay in whole milliseconds: 500 · v³, truncated.
inline int preDelayMs(float v) { return truncateToInt(500.0 * v * v * v); }

// Phase of the second voice's sweep ahead of the first one's, in degrees: 359 · v.
inline float phaseSeparationDegrees(float v) { return static_cast<float>(359.0 * v); }

// Wave shape index 0 to 3 (SINE, TRI, EXP1, EXP2): floor(4 · v), with v = 1.0 taken as
// 0.999 so that full scale still selects the last shape.
inline int waveShapeIndex(float v) {
    const float control = v == 1.0f ? 0.999f : v;
    return std::clamp(truncateToInt(std::floor(4.0 * control)), 0, 3);
}

// A delay is never set to less than one whole sample.
inline int atLeastOneSample(int samples) { return std::max(samples, 1); }

// Whole samples of a time in ms at a sample rate, as fs × ms × 0.001, truncated and at
// least one sample.
inline int samplesOfMs(float sampleRate, double ms) {
    return atLeastOneSample(truncatedSampleCount(static_cast<double>(sampleRate) * ms * 0.001));
}

// Sweep depth in samples: the depth share of the voice's base delay.
inline float sweepDepthSamples(float depth, int baseDelay) { return static_cast<float>(depth * static_cast<double>(baseDelay)); }

}  // namespace chorus
