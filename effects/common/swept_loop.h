// A feedback loop around a delay line whose delay an oscillator sweeps about a base delay:
// the loop of every chorus voice and of the multi-effect chain's chorus.
//
//   baseDelay       centre of the sweep in whole samples, never below 1
//   depthInSamples  how far the sweep reaches either side of the base delay
//   output          the loop's last output sample, which also feeds back into it
#pragma once

#include <climits>
#include <cmath>

#include "dsp/delay_line.h"
#include "dsp/finite_state.h"

// The swept delay line and its feedback source. A processing loop runs it through its
// BlockState, taken with beginBlock() and handed back with endBlock(), so that the line's
// positions and the last output stay in registers for the block. The sweep of a frame gives
// the tap its loop sample is read at; it does not depend on the signal, so a loop may take
// the taps of a chunk of frames first and then run the signal through them.
struct SweptLoop {
    InterpolatingDelayLine sweepDelay;
    int baseDelay = 1;
    float depthInSamples = 0.0f;
    float output = 0.0f;

    struct BlockState {
        InterpolatingDelayLine::BlockState line;
        double baseDelay;
        double depthInSamples;
        float output;

        // The tap of one frame from the oscillator's value m, −1 to +1: the delay moves
        // between base ∓ depth.
        InterpolatingDelayLine::Tap sweep(float m) {
            line.setFractionalDelay(static_cast<float>(m * depthInSamples + baseDelay));
            return line.tap();
        }

        // Whether every oscillator value of −2 to +2 (the wave shapes stay within ±1) keeps
        // the delay less than 2^24 samples either way, where sweepInRange serves.
        bool sweepsInRange() const { return std::fabs(depthInSamples) + std::fabs(baseDelay) <= 4194304.0; }

        InterpolatingDelayLine::Tap sweepInRange(float m) {
            line.setFractionalDelayInRange(static_cast<float>(m * depthInSamples + baseDelay));
            return line.tap();
        }

        float loopInput(float in, double feedbackGain) const {
            return static_cast<float>(in + feedbackGain * output);
        }

        // Stores one loop sample in the line and takes its delayed output at the frame's tap.
        float circulate(const InterpolatingDelayLine::Tap& tap, float value) {
            return output = line.processSampleAt(tap, value);
        }

        // A silenced sample: no output, the line stays where it is.
        float silence() { return output = 0.0f; }
    };

    BlockState beginBlock() const { return {sweepDelay.beginBlock(), static_cast<double>(baseDelay), depthInSamples, output}; }
    void endBlock(const BlockState& state) {
        sweepDelay.endBlock(state.line);
        output = state.output;
    }

    void clear() {
        sweepDelay.clear();
        output = 0.0f;
    }

    // Whether the last output and the last sample stored are finite; a check for after a
    // block, which also finds a lost loop whose line has not yet brought the loss round.
    bool holdsFiniteState() const {
        const InterpolatingDelayLine::BlockState line = sweepDelay.beginBlock();
        return allFinite(output, line.buffer[(line.currentSamplePos - 1u) & line.mask]);
    }

    // Sets memory aside for a sweep that reaches twice the longest base delay, and lengthens
    // the line in use (emptying it) where that sweep would wrap around it.
    void reserveSweep(int longestBaseDelay) {
        const long long widest = 2LL * longestBaseDelay + 2;
        const int samples = widest < INT_MAX ? static_cast<int>(widest) : INT_MAX;
        if (samples < sweepDelay.getBufferLength()) return;
        sweepDelay.reserve(samples);
        sweepDelay.setBufferLength(samples);
    }
};
