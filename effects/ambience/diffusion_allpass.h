// DiffusionAllpass: a delay-line all-pass, (−a + z^−D) / (1 − a·z^−D), that
// smears the reverb's output in time without colouring it.
//
//   coefficient  a, 0.4 to 0.82 in this reverb; 1 − a² is kept beside it
//   delay        D, set in milliseconds (3 to 6 ms here)
//
// State: the last sample read from the delay and the delay's contents. A loop
// value at or below 1e-8 is stored as exact silence. The last value stored is
// kept beside them, so that a loop value that is not a number shows at once,
// not only once it has come round the delay. reserveDelay sets aside room,
// at the current rate, for every delay up to the one given.
#pragma once

#include <cmath>

#include "dsp/delay_line.h"
#include "dsp/finite_state.h"
#include "dsp/op_audio_part.h"
#include "dsp/silence.h"

class DiffusionAllpass final : public OpAudioPart {
public:
    void setSampleRate(float hz) override;
    void clear() override;
    void dump() override;

    void setCoefficient(float a);
    void setDelayInMs(float ms);
    void reserveDelay(float longestMs);
    bool holdsFiniteState() const { return allFinite(lastDelayed, lastStored); }

    // Runs a chunk of frames from in to out, with the loop's state held in locals.
    void processChunk(const float* in, float* out, int frames) {
        DelayLine::BlockState line = delay.beginBlock();
        const double a = coefficient;
        const double gain = oneMinusSquared;
        float delayed = lastDelayed;
        float stored = lastStored;
        for (int n = 0; n < frames; ++n) {
            const float x = in[n];
            float u = static_cast<float>(x + a * delayed);
            if (isSilent(u)) u = 0.0f;
            stored = u;
            delayed = line.processSample(u);
            out[n] = static_cast<float>(gain * delayed - a * x);
        }
        delay.endBlock(line);
        lastDelayed = delayed;
        lastStored = stored;
    }

private:
    float lastDelayed = 0.0f;
    float lastStored = 0.0f;
    float coefficient = 0.0f;
    float oneMinusSquared = 1.0f;
    DelayLine delay;
};
