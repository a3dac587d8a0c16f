// OnePoleFilter: state of a one-pole section, y (and y2 for a second section in series).
//
// OnePoleLowPass: y = b*y + a*x with a = 1 - exp(-2*pi*frequency/samplingRate), b = 1 - a.
//   frequency  corner in Hz; above 9999 Hz the filter is bypassed (9999 itself filters)
// processSample flushes a state below 1e-8 to exact zero, so a silent tail never turns
// denormal. processSampleCascaded runs the same section twice in series, without flush;
// processSampleCascadedFlushed flushes after each of the two sections.
#pragma once

#include <cmath>

#include "dsp/filter_part.h"

class OnePoleFilter : public FilterPart {
public:
    void clear() override {
        y = 0.0f;
        y2 = 0.0f;
    }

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

    float processSample(float x) {
        if (bypass != 0) {
            return x;
        }
        y = flushed(section(y, x));
        return y;
    }

    float processSampleCascaded(float x) {
        if (bypass != 0) {
            return x;
        }
        y = section(y, x);
        y2 = section(y2, y);
        return y2;
    }

    float processSampleCascadedFlushed(float x) {
        if (bypass != 0) {
            return x;
        }
        y = flushed(section(y, x));
        y2 = flushed(section(y2, y));
        return y2;
    }

    float getFrequency() const { return frequency; }
    float getInputCoefficient() const { return a; }
    float getFeedbackCoefficient() const { return b; }

private:
    float section(float state, float x) const {
        return static_cast<float>(static_cast<double>(b) * state + static_cast<double>(a) * x);
    }

    static float flushed(float state) { return std::fabs(state) < 1e-8 ? 0.0f : state; }
};
