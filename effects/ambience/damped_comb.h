// DampedComb: a feedback comb filter whose loop decays by 60 dB in a set time,
// with two one-zero filters in the loop that take off highs and lows.
//
//   loopSeconds   τ, nominal loop time in seconds; the delay is that many samples
//                 rounded up to a prime
//   decaySeconds  T, the 60 dB decay time in seconds; never below 0.0001
//   highDamp      kA, coefficient of the sum filter, 0.00001 to 0.99999
//   lowDamp       kB, coefficient of the difference filter, at least 0.00001
//   feedback      g = (1 − (kA + kB)) · 0.001^(τ / T), held within 0 .. 0.999
//
// State: the last output and the loop delay's contents, the filters' previous
// inputs. A loop signal at or below 1e-8 is fed back as exact silence and clears
// the filters, so a dying tail never turns denormal.
//
// A LoopState is the loop's state and settings as plain values, for a bank that
// runs several combs side by side with the same arithmetic as addChunk.
//
// reserveLoop sets aside room in the loop delay, at the current rate, for every
// loop time up to the one given, so that setting one moves no memory.
#pragma once

#include <cmath>

#include "dsp/delay_line.h"
#include "dsp/finite_state.h"
#include "dsp/op_audio_part.h"
#include "dsp/silence.h"
#include "effects/ambience/one_zero_filters.h"

class DampedComb final : public OpAudioPart {
public:
    void setSampleRate(float hz) override;
    void clear() override;
    void dump() override;

    void setLoopSeconds(float seconds);
    void setDecaySeconds(float seconds);
    void setHighDamp(double k);
    void setLowDamp(float k);
    void reserveLoop(float longestSeconds);
    // Whether the loop's state is made of numbers; a NaN or infinite sample stays in
    // the loop for good.
    bool holdsFiniteState() const {
        return allFinite(lastOutput) && sumFilter.holdsFiniteState() && differenceFilter.holdsFiniteState();
    }

    // Runs a chunk of frames through the comb and adds each output to sums[n]. The
    // loop's state is held in locals for the chunk and stored back after it.
    void addChunk(const float* x, double* sums, int frames) {
        DelayLine::BlockState line = delay.beginBlock();
        OneZeroDifference difference = differenceFilter;
        OneZeroSum sum = sumFilter;
        const double g = feedback;
        float last = lastOutput;
        for (int n = 0; n < frames; ++n) {
            const float v = static_cast<float>(x[n] + g * last);
            const float h = difference.process(v);
            float l = sum.process(h);
            if (isSilent(l)) {
                sum.clear();
                difference.clear();
                l = 0.0f;
            }
            last = line.processSample(l);
            sums[n] += last;
        }
        delay.endBlock(line);
        differenceFilter = difference;
        sumFilter = sum;
        lastOutput = last;
    }

    struct LoopState {
        DelayLine::BlockState line;
        float feedback;
        float highDamp;
        float lowDamp;
        float lastOutput;
        float differenceInput;  // the previous inputs of the two filters
        float sumInput;
    };

    LoopState beginLoop() const {
        return {delay.beginBlock(), feedback, sumFilter.getCoefficient(), differenceFilter.getCoefficient(),
                lastOutput, differenceFilter.getPreviousInput(), sumFilter.getPreviousInput()};
    }
    // Takes back the positions and the signal state; the settings stay as they are.
    void endLoop(const LoopState& state) {
        delay.endBlock(state.line);
        lastOutput = state.lastOutput;
        differenceFilter.setPreviousInput(state.differenceInput);
        sumFilter.setPreviousInput(state.sumInput);
    }

private:
    void recomputeDecay();
    void recomputeFeedback();

    float decaySeconds = 0.0001f;
    float loopSeconds = 0.0f;
    float lastOutput = 0.0f;
    float decayGain = 0.0f;
    float highDamp = 0.0f;
    float feedback = 0.0f;
    float lowDamp = 0.0f;
    OneZeroSum sumFilter;
    OneZeroDifference differenceFilter;
    DelayLine delay;
};
