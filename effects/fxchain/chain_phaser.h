// ChainPhaser: the chain's four-stage phaser. Four first-order all-pass stages in series
// (swept_allpass.h), with feedback from the fourth stage's previous output into the first
// stage. The prewarp value c of the stages sweeps exponentially between sweep low and
// sweep high.
//
//   depth  0..1: sweep high = 2^(10·depth) × sweep low, sweep low = 160·pi / sample rate
//   rate   0..1: one sweep from low to high takes 1 / (10·rate) seconds at any depth
//
// State: each stage's previous input and output, the value c and its direction.
// Stage outputs are held within ±1e20 (see withinCeiling).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "dsp/finite_state.h"
#include "dsp/silence.h"
#include "dsp/swept_allpass.h"

class ChainPhaser {
public:
    // Computes the sweep's limits and multiplier. The sweep goes on from where it is,
    // upward; the first time, and after clear(), it starts at sweep low.
    void setSweep(float depth, float rate, float sampleRate);

    // Empties the stages; the next setSweep restarts the sweep at sweep low.
    void clear();

    bool holdsFiniteState() const { return allFinite(position.omega) && allFiniteIn(stageIn) && allFiniteIn(stageOut); }

    // One sample through the stages; the sweep moves on. Returns the fourth stage's output.
    float process(float in, float feedbackGain) {
        const auto x = static_cast<float>(in + static_cast<double>(feedbackGain) * stageOut[3]);
        float out = 0.0f;
        if (isBelowSilence(x)) {
            // A dying signal leaves the all-pass states as exact zeros, never denormal.
            clearStages();
        } else {
            const float a = allpassCoefficientOf(position.omega);
            out = x;
            for (std::size_t k = 0; k < stageIn.size(); ++k) {
                const float y = withinCeiling(static_cast<float>(allpassOutput(out, a, stageIn[k], stageOut[k])));
                stageIn[k] = out;
                stageOut[k] = y;
                out = y;
            }
        }
        sweep.advance(position);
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

    SweepLimits sweep;
    SweepPosition position;
    bool started = false;
    std::array<float, 4> stageIn{};
    std::array<float, 4> stageOut{};
};
