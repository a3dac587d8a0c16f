// One chorus voice: a whole-sample pre-delay, an optional high-pass (Lo Cut), and a
// feedback loop around a delay line whose delay an oscillator sweeps about a base delay.
//
//   baseDelay       centre of the sweep in whole samples, never below 1
//   depthInSamples  how far the sweep reaches either side of the base delay
//   output          the loop's last output sample, which also feeds back into it
//
// The parts are the effect's to drive: each effect runs them in its own order and decides
// what a near-silent loop input does, so the voice only bundles what they share.
#pragma once

#include <cmath>

#include "dsp/butterworth_filter.h"
#include "dsp/delay_line.h"
#include "dsp/one_pole_filter.h"

namespace chorus {

// Loop inputs and input samples of this magnitude or below count as silence; keeping them
// out of the loops keeps the filters and delay lines clear of denormal numbers.
inline bool isNearSilence(float x) { return std::fabs(x) <= 1e-8f; }

// The swept delay line of a voice and its feedback source.
struct SweptLoop {
    InterpolatingDelayLine sweepDelay;
    int baseDelay = 1;
    float depthInSamples = 0.0f;
    float output = 0.0f;

    // m is the oscillator's value, −1 to +1: the delay moves between base ∓ depth.
    void sweep(float m) {
        sweepDelay.setFractionalDelay(static_cast<float>(static_cast<double>(m) * depthInSamples + baseDelay));
    }

    float loopInput(float in, float feedbackGain) const {
        return static_cast<float>(in + static_cast<double>(feedbackGain) * output);
    }

    // Stores one loop sample in the line and takes its delayed output.
    float circulate(float value) { return output = sweepDelay.processSampleInterpolated(value); }

    // A silenced sample: no output, the line stays where it is.
    float silence() { return output = 0.0f; }

    void clear() {
        sweepDelay.clear();
        output = 0.0f;
    }
};

// A voice with its tone filters: pre-delay, Lo Cut, and a Cutoff low-pass inside the loop.
struct FilteredVoice {
    DelayLine preDelay;
    ButterworthHighPass loCut;
    OnePoleLowPass lowPass;
    SweptLoop loop;

    float enter(float in) { return loCut.processSample(preDelay.processSample(in)); }
};

}  // namespace chorus
