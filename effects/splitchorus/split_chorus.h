// SplitChorus: a crossover chorus, one input and two outputs. The input passes an optional
// Lo Cut high-pass and a one-pole Cutoff low-pass, then a pair of second-order Butterworth
// sections splits it at the crossover frequency: the low band feeds voice A, the high band
// voice B. Each voice is a whole-sample pre-delay and a feedback loop around a delay line
// (no filter inside the loop) that one shared wave-table LFO sweeps, voice B ahead of
// voice A by the phase separation. The voices are levelled, panned, mixed with the dry,
// unfiltered input and scaled by the master gain.
//
//   Delay A/B   0 to 60 ms (60·v²), never below one sample
//   Depth A/B   0 to 100 % of the voice's base delay
//   Rate        0 to 10 Hz (10·v²)           Phase Sep  0 to 359 degrees
//   Crossover   500 to 4000 Hz (500 + 3500·v²)
//   Cutoff      500 to 10000 Hz; Off at 10000        Lo Cut  0 to 2000 Hz; Off below 60
//   FeedBack    −100 to +100 % (2·v − 1)     LFO        SINE, TRI, EXP1, EXP2
//   PreDelay    0 to 500 whole ms (500·v³)   Out A/B    0 to 200 %    Pan A/B  left to right
//   Dry:Wet     share of wet signal          Master     0 to 200 %
//
// Near silence: an input sample of 1e-8 or less skips the Lo Cut and enters as zero; a loop
// input of 1e-8 or less silences its voice without touching the voice's line. Suspending
// clears the lines, the input filters and the crossover; the pre-delays keep their contents
// and the LFO its position, unless they are no longer finite.
#pragma once

#include <cstdint>

#include "dsp/butterworth_filter.h"
#include "dsp/delay_line.h"
#include "dsp/one_pole_filter.h"
#include "effects/chorus_common/chorus_voice.h"
#include "effects/chorus_common/voice_pair_effect.h"
#include "effects/common/swept_loop.h"
#include "effects/splitchorus/split_chorus_parameters.h"
#include "framework/output_mode.h"

namespace splitchorus {

// A band's voice: its pre-delay and its swept loop.
struct BandVoice {
    DelayLine preDelay;
    SweptLoop loop;
};

}  // namespace splitchorus

// voiceA: the low band's pre-delay and swept line; voiceB the high band's.
class SplitChorus : public OneLoopEffect<SplitChorus, chorus::VoicePairEffect<splitchorus::SplitChorusProgram,
                                                                           splitchorus::BandVoice, splitchorus::Parameter>> {
public:
    explicit SplitChorus(audioMasterCallback host);

    void applyParameter(std::int32_t index, float value) override;
    void suspend() override;
    void sampleRateChanged() override;

private:
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);
    // After a block: signal state that is no longer finite (NaN or infinite input, a setting
    // far outside its range) starts again from silence, and a lost sweep from its start.
    void clearLostState();

    OnePoleLowPass lowPass;
    ButterworthHighPass loCut;
    ButterworthLowPass crossoverLow;
    ButterworthHighPass crossoverHigh;
};
