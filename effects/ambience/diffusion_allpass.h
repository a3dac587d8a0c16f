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
#include "dsp/line_runs.h"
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
        if (frames <= kRunFrames && lineDelay(line) >= static_cast<unsigned>(frames)) {
            processRun(line, in, out, frames);
            return;
        }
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
    static constexpr int kRunFrames = 64;

    // A chunk no longer than the delay: every frame reads a sample stored before the chunk,
    // so all of them are read first, each frame's arithmetic is that of processChunk's
    // loop, and the loop values go back as one run.
    void processRun(DelayLine::BlockState& line, const float* in, float* out, int frames) {
        float delayed[kRunFrames + 1];
        float stored[kRunFrames];
        delayed[0] = lastDelayed;
        readDelayedRun(line, delayed + 1, frames);
        const double a = coefficient;
        const double gain = oneMinusSquared;
        for (int n = 0; n < frames; ++n) {
            const float x = in[n];
            float u = static_cast<float>(x + a * delayed[n]);
            if (isSilent(u)) u = 0.0f;
            stored[n] = u;
            out[n] = static_cast<float>(gain * delayed[n + 1] - a * x);
        }
        writeInputRun(line, stored, frames);
        advanceLine(line, frames);
        delay.endBlock(line);
        if (frames == 0) return;
        lastDelayed = delayed[frames];
        lastStored = stored[frames - 1];
    }

    float lastDelayed = 0.0f;
    float lastStored = 0.0f;
    float coefficient = 0.0f;
    float oneMinusSquared = 1.0f;
    DelayLine delay;
};
