// ButterworthFilter: a second-order section, out = a0*x + a1*x1 + a2*x2 - b1*y1 - b2*y2,
// evaluated in double and stored as float; x1, y1 are the most recent input and output.
//
// ButterworthLowPass: corner in Hz; above 9999 Hz the section is bypassed.
// ButterworthHighPass: corner in Hz; below 60 Hz the section is bypassed (60 filters).
// A bypassed section returns its input and keeps its state frozen until switched back on.
#pragma once

#include "dsp/filter_part.h"

class ButterworthFilter : public FilterPart {
public:
    void clear() override {
        x1 = 0.0f;
        x2 = 0.0f;
        y1 = 0.0f;
        y2 = 0.0f;
    }

    float processSample(float x) {
        if (bypass != 0) {
            return x;
        }
        const auto out = static_cast<float>(static_cast<double>(a0) * x + static_cast<double>(a1) * x1 +
                                            static_cast<double>(a2) * x2 - static_cast<double>(b1) * y1 -
                                            static_cast<double>(b2) * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = out;
        return out;
    }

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
};

class ButterworthHighPass : public ButterworthFilter {
public:
    void setFrequency(float hz) override;
};
