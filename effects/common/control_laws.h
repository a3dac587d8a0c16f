// Parameter laws that the modulated-delay effects share (the choruses, the flanger, the tape
// echo and the multi-effect chain): how a normalised control value v (0.0 to 1.0) becomes a
// physical setting. Each law is evaluated in double and rounded to float where the effect
// stores the setting in a 32-bit member, so the figures that the displays show come out
// exactly as the controls have always shown them.
#pragma once

#include <algorithm>

#include "dsp/choice_index.h"
#include "dsp/sample_count.h"

namespace controls {

// Delay time in ms: fullScaleMs · v² (60 ms for the choruses, 20 ms for the flanger, 1000 ms
// for the tape echo).
inline float delayTimeMs(float v, double fullScaleMs) { return static_cast<float>(fullScaleMs * v * v); }

// Sweep rate in Hz: 10 · v².
inline float sweepRateHz(float v) { return static_cast<float>(10.0 * v * v); }

// Low-pass corner in Hz (Cutoff, Hi Cut): 500 + 9500 · v²; 10000 Hz (v = 1.0) bypasses the filter.
inline float cutoffHz(float v) { return static_cast<float>(500.0 + 9500.0 * v * v); }

// Lo Cut high-pass corner in Hz: 2000 · v, linear; below 60 Hz the filter is bypassed.
inline float loCutHz(float v) { return static_cast<float>(2000.0 * v); }

// Feedback gain: 2 · v − 1, from −1.0 (inverted) through 0.0 (none) to +1.0.
inline float feedbackGain(float v) { return static_cast<float>(2.0 * v - 1.0); }

// Master and voice output levels: 2 · v, so 0.5 is unity gain.
inline float levelGain(float v) { return static_cast<float>(2.0 * v); }

// Wave shape index 0 to 3 (SINE, TRI, EXP1, EXP2): floor(4 · v), full scale selecting the
// last shape.
inline constexpr int kWaveShapeCount = 4;
inline int waveShapeIndex(float v) { return choiceIndex(v, kWaveShapeCount); }

// A delay is never set to less than one whole sample.
inline int atLeastOneSample(int samples) { return std::max(samples, 1); }

// Whole samples of a time in ms at a sample rate, as fs × ms × 0.001, truncated and at
// least one sample.
inline int samplesOfMs(float sampleRate, double ms) {
    return atLeastOneSample(truncatedSampleCount(static_cast<double>(sampleRate) * ms * 0.001));
}

// Sweep depth in samples: the depth share of the base delay.
inline float sweepDepthSamples(float depth, int baseDelay) {
    return static_cast<float>(depth * static_cast<double>(baseDelay));
}

}  // namespace controls
