// ChainPhaser: the chain's four-stage phaser. Four first-order all-pass stages in series,
// each y = a·(u + y_prev) − u_prev with a = (1 − c) / (1 + c), and feedback from the fourth
// stage's previous output into the first stage. The coefficient c sweeps exponentially
// between sweep low and sweep high: each sample it is multiplied by the sweep multiplier on
// the way up and by its reciprocal on the way down.
//
//   depth  0..1: sweep high = 2^(10·depth) × sweep low, sweep low = 160·pi / sample rate
//   rate   0..1: one sweep from low to high takes 1 / (10·rate) seconds at any depth
//
// State: each stage's previous input and output, the coefficient c and its direction.
// Stage outputs are held within ±1e20 (see withinCeiling).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "dsp/finite_state.h"
#include "dsp/silence.h"

class ChainPhaser {
public:
    // Computes the sweep's limits and multiplier. The sweep goes on from where it is,
    // upward; the first time, and after clear(), it starts at sweep low.
    void setSweep(float depth, float rate, float sampleRate);

    // Empties the stages; the next setSweep restarts the coefficient at sweep low.
    void clear();

    bool holdsFiniteState() const { return allFinite(coefficient) && allFiniteIn(stageIn) && allFiniteIn(stageOut); }

    // One sample through the stages; the sweep moves on. Returns the fourth stage's output.
    float process(float in, float feedbackGain) {
        const auto x = static_cast<float>(in + static_cast<double>(feedbackGain) * stageOut[3]);
        float out = 0.0f;
        if (isBelowSilence(x)) {
            // A dying signal leaves the all-pass states as exact zeros, never denormal.
            clearStages();
        } else {
            allPassCoefficient = static_cast<float>((1.0 - coefficient) / (1.0 + coefficient));
            out = x;
            for (std::size_t k = 0; k < stageIn.size(); ++k) {
                const double sum = static_cast<double>(out) + stageOut[k];
                const float y = withinCeiling(static_cast<float>(allPassCoefficient * sum - stageIn[k]));
                stageIn[k] = out;
                stageOut[k] = y;
                out = y;
            }
        }
        if (coefficient >= sweepHigh) step = downStep;
        else if (coefficient <= sweepLow) step = multiplier;
        coefficient = static_cast<float>(static_cast<double>(coefficient) * step);
        return out;
    }

private:
    // A stage output beyond ±1e20 comes only from stages that ring up without bound: at rates
    // of a few hundred hertz and below, where the sweep leaps by a large factor each sample,
    // or with a feedback setting far outside its range. It is held there, so that the chain's
    // output stays a number. NaN passes, to be found after the block.
    static constexpr float kCeiling = 1e20f;
    static float withinCeiling(float y) { return y < -kCeiling ? -kCeiling : (y > kCeiling ? kCeiling : y); }

    static bool allFiniteIn(const std::array<float, 4>& states) {
        return allFinite(states[0], states[1], states[2], states[3]);
    }

    void clearStages() {
        stageIn.fill(0.0f);
        stageOut.fill(0.0f);
    }

    float sweepLow = 0.0f;
    float sweepHigh = 0.0f;
    float multiplier = 1.0f;
    float downStep = 1.0f;
    float coefficient = 0.0f;
    float step = 1.0f;
    float allPassCoefficient = 0.0f;
    bool started = false;
    std::array<float, 4> stageIn{};
    std::array<float, 4> stageOut{};
};
