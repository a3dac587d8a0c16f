// OnePoleFilter: state of a one-pole section, y (and y2 for a second section in series).
//
// OnePoleLowPass: y = b*y + a*x with a = 1 - exp(-2*pi*frequency/samplingRate), b = 1 - a.
//   frequency  corner in Hz; above 9999 Hz the filter is bypassed (9999 itself filters)
// processSample flushes a state below 1e-8 to exact zero, so a silent tail never turns
// denormal; the test is taken on the section's sum while it is rounded
// (dsp/silence_before_rounding.h), which keeps it out of the chain from one sample to the
// next, and as a branch, since silence is rare. processSampleCascaded runs the same section twice in series, without flush;
// processSampleCascadedFlushed flushes after each of the two sections.
//
// A processing loop runs the filter through its BlockState: coefficients (widened to double
// once), state and bypass as a value of their own, taken with beginBlock() before the loop
// and handed back with endBlock() after it, so that they stay in registers.
#pragma once

#include <cmath>

#include "dsp/filter_part.h"
#include "dsp/finite_state.h"
#include "dsp/silence.h"
#include "dsp/silence_before_rounding.h"

class OnePoleFilter : public FilterPart {
public:
    void clear() override {
        y = 0.0f;
        y2 = 0.0f;
    }
    bool holdsFiniteState() const { return allFinite(y, y2); }

protected:
    float frequency = 0.0f;
    float a = 0.0f;
    float y = 0.0f;
    float y2 = 0.0f;
    float b = 0.0f;
};

class OnePoleLowPass : public OnePoleFilter {
public:
    void setFrequency(float hz) override;
    static bool bypassesAt(float hz) { return hz > 9999.0f; }

    struct BlockState {
        double a;
        double b;
        float y;
        float y2;
        bool bypassed;

        float processSample(float x) {
            if (bypassed) {
                return x;
            }
            y = flushedSection(y, x);
            return y;
        }

        float processSampleCascaded(float x) {
            if (bypassed) {
                return x;
            }
            y = section(y, x);
            y2 = section(y2, y);
            return y2;
        }

        float processSampleCascadedFlushed(float x) {
            if (bypassed) {
                return x;
            }
            y = flushedSection(y, x);
            y2 = flushedSection(y2, y);
            return y2;
        }

    private:
        float section(float state, float x) const { return static_cast<float>(b * state + a * x); }
        float flushedSection(float state, float x) const {
            const double sum = b * state + a * x;
            return __builtin_expect(std::fabs(sum) <= kSilentBeforeRounding, 0) ? 0.0f : static_cast<float>(sum);
        }
    };

    BlockState beginBlock() const { return {a, b, y, y2, bypass != 0}; }
    void endBlock(const BlockState& state) {
        y = state.y;
        y2 = state.y2;
    }

    float processSample(float x) {
        BlockState state = beginBlock();
        const float out = state.processSample(x);
        endBlock(state);
        return out;
    }

    float processSampleCascaded(float x) {
        BlockState state = beginBlock();
        const float out = state.processSampleCascaded(x);
        endBlock(state);
        return out;
    }

    float processSampleCascadedFlushed(float x) {
        BlockState state = beginBlock();
        const float out = state.processSampleCascadedFlushed(x);
        endBlock(state);
        return out;
    }

    float getFrequency() const { return frequency; }
    float getInputCoefficient() const { return a; }
    float getFeedbackCoefficient() const { return b; }
};
