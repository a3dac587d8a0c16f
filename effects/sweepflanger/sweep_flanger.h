// SweepFlanger: a two-voice flanger, stereo in and out. The left input feeds voice A and
// the right input voice B; each voice is a whole-sample pre-delay, a Lo Cut high-pass and
// a feedback loop of a one-pole Cutoff low-pass and a short delay line that one shared
// wave-table LFO sweeps, voice B ahead of voice A by the phase separation. The wet voices
// are levelled, panned, mixed with the dry input and scaled by the master gain.
//
//   Delay A/B   0 to 20 ms (20·v²), base delay of each voice, never below one sample
//   Depth A/B   0 to 100 % of the voice's base delay; the sweep reaches that far either side
//   Rate        0 to 10 Hz (10·v²)         Phase Sep  0 to 359 degrees
//   FeedBack    −100 to +100 % (2·v − 1)   LFO        SINE, TRI, EXP1, EXP2
//   Cutoff      500 to 10000 Hz; Off at 10000      Lo Cut  0 to 2000 Hz; Off below 60
//   PreDelay    0 to 500 whole ms (500·v³) Out A/B    0 to 200 %    Pan A/B  left to right
//   Dry:Wet     share of wet signal        Master     0 to 200 %
//
// A near-silent loop input leaves that voice's low-pass and line untouched for the sample
// and silences the voice. Suspending clears both voices' lines, low-passes and Lo Cuts;
// the pre-delays keep their contents and the LFO its position, unless they are no longer
// finite.
#pragma once

#include "effects/chorus_common/two_voice_effect.h"
#include "effects/sweepflanger/sweep_flanger_program.h"

// A near-silent loop input runs neither the low-pass nor the line: the voice is silent.
struct SweepFlangerNearSilence {
    static float run(chorus::FilteredVoice::BlockState& voice, const InterpolatingDelayLine::Tap&) {
        return voice.loop.silence();
    }
};

// Voice delays of up to 20 ms at a Delay value of 1.0.
class SweepFlanger : public chorus::TwoVoiceEffect<SweepFlangerProgram, 20, SweepFlangerNearSilence> {
public:
    explicit SweepFlanger(audioMasterCallback host);

    void suspend() override;
};
