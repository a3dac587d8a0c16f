// ButterworthFilter: a second-order section, out = a0*x + a1*x1 + a2*x2 - b1*y1 - b2*y2,
// evaluated in double and stored as float; x1, y1 are the most recent input and output.
//
// ButterworthLowPass: corner in Hz; above 9999 Hz the section is bypassed.
// ButterworthHighPass: corner in Hz; below 60 Hz the section is bypassed (60 filters).
// A bypassed section returns its input and keeps its state frozen until switched back on.
// A corner at or above half the sample rate (a low rate) has no stable design: the low-pass
// then passes its input unchanged and the high-pass removes it, as either would there.
//
// A processing loop runs the section through its BlockState: coefficients and state widened
// to double (every state value is a float, so exactly), taken with beginBlock() before the
// loop and handed back with endBlock() after it, so that they stay in registers.
#pragma once

#include "dsp/filter_part.h"
#include "dsp/finite_state.h"

class ButterworthFilter : public FilterPart {
public:
    void clear() override {
        x1 = 0.0f;
        x2 = 0.0f;
        y1 = 0.0f;
        y2 = 0.0f;
    }

    struct BlockState {
        double a0, a1, a2, b1, b2;
        double x1, x2, y1, y2;
        bool bypassed;

        float processSample(float x) {
            if (bypassed) {
                return x;
            }
            const double in = x;
            const auto out = static_cast<float>(a0 * in + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2);
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = out;
            return out;
        }
    };

    BlockState beginBlock() const { return {a0, a1, a2, b1, b2, x1, x2, y1, y2, bypass != 0}; }
    void endBlock(const BlockState& state) {
        x1 = static_cast<float>(state.x1);
        x2 = static_cast<float>(state.x2);
        y1 = static_cast<float>(state.y1);
        y2 = static_cast<float>(state.y2);
    }

    float processSample(float x) {
        BlockState state = beginBlock();
        const float out = state.processSample(x);
        endBlock(state);
        return out;
    }

    bool holdsFiniteState() const { return allFinite(x1, x2, y1, y2); }

    float getFrequency() const { return frequency; }
    float getA0() const { return a0; }
    float getA1() const { return a1; }
    float getA2() const { return a2; }
    float getB1() const { return b1; }
    float getB2() const { return b2; }

protected:
    // Stores c and the coefficients; sign is +1 for the low-pass and -1 for the high-pass:
    // a1 = sign * 2*a0, b1 = sign * 2*a0*(1 - c*c).
    void design(float prewarped, double sign);
    // Coefficients of a section that gives gain times its input.
    void designGain(float gain);
    // Whether the corner lies at or above half the sample rate, or is no number.
    bool cornerOutsideBand() { return !(static_cast<double>(frequency) < 0.5 * getSampleRate()); }

    float frequency = 0.0f;
    float c = 0.0f;
    float a0 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

class ButterworthLowPass : public ButterworthFilter {
public:
    void setFrequency(float hz) override;
    static bool bypassesAt(float hz) { return hz > 9999.0f; }
};

class ButterworthHighPass : public ButterworthFilter {
public:
    void setFrequency(float hz) override;
    static bool bypassesAt(float hz) { return hz < 60.0f; }
};
