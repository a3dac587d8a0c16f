// The two one-zero filters in a reverb comb's loop. Each keeps its previous
// input; the coefficient k is set by the comb.
//
//   OneZeroSum         y = x + k·(previous x), the comb's high-damping stage
//   OneZeroDifference  y = x − k·(previous x), the comb's low-damping stage
#pragma once

#include "dsp/finite_state.h"
#include "dsp/op_audio_part.h"

class OneZeroFilter : public OpAudioPart {
public:
    void clear() final { previousInput = 0.0f; }
    void setCoefficient(float k) { coefficient = k; }
    float getCoefficient() const { return coefficient; }
    bool holdsFiniteState() const { return allFinite(previousInput); }
    // The previous input, for a loop that runs the filter on its own and hands it back.
    float getPreviousInput() const { return previousInput; }
    void setPreviousInput(float x) { previousInput = x; }

protected:
    float previousInput = 0.0f;
    float coefficient = 0.0f;
};

class OneZeroSum final : public OneZeroFilter {
public:
    float process(float x) {
        const float y = static_cast<float>(x + static_cast<double>(coefficient) * previousInput);
        previousInput = x;
        return y;
    }
};

class OneZeroDifference final : public OneZeroFilter {
public:
    float process(float x) {
        const float y = static_cast<float>(x - static_cast<double>(coefficient) * previousInput);
        previousInput = x;
        return y;
    }
};
