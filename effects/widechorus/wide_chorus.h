// WideChorus: a two-voice chorus, stereo in and out. The left input feeds voice A and the
// right input voice B; each voice is a whole-sample pre-delay, a Lo Cut high-pass and a
// feedback loop of a one-pole Cutoff low-pass and a delay line that one shared wave-table
// LFO sweeps, voice B ahead of voice A by the phase separation. The wet voices are
// levelled, panned, mixed with the dry input and scaled by the master gain.
//
//   Delay A/B   0 to 60 ms (60·v²), base delay of each voice, never below one sample
//   Depth A/B   0 to 100 % of the voice's base delay; the sweep reaches that far either side
//   Rate        0 to 10 Hz (10·v²)         Phase Sep  0 to 359 degrees
//   FeedBack    −100 to +100 % (2·v − 1)   LFO        SINE, TRI, EXP1, EXP2
//   Cutoff      500 to 10000 Hz; Off at 10000      Lo Cut  0 to 2000 Hz; Off below 60
//   PreDelay    0 to 500 whole ms (500·v³) Out A/B    0 to 200 %    Pan A/B  left to right
//   Dry:Wet     share of wet signal        Master     0 to 200 %
//
// A near-silent loop input still steps the voice: its low-pass decays on zero and the line
// stores zero. A sample-rate change re-applies the current program. Suspending clears
// every line and filter of both voices, pre-delays included; the LFO keeps its position
// unless it is no longer a number.
#pragma once

#include "effects/chorus_common/two_voice_effect.h"
#include "effects/widechorus/wide_chorus_program.h"

// A near-silent loop input still runs the voice: the low-pass decays on zero and the line
// stores zero.
struct WideChorusNearSilence {
    static constexpr bool kRunsVoiceOnZero = true;

    static float run(chorus::FilteredVoice::BlockState& voice, const InterpolatingDelayLine::Tap& tap) {
        voice.lowPass.processSample(0.0f);
        return voice.loop.circulate(tap, 0.0f);
    }
};

// Voice delays of up to 60 ms at a Delay value of 1.0.
class WideChorus : public chorus::TwoVoiceEffect<WideChorusProgram, 60, WideChorusNearSilence> {
public:
    explicit WideChorus(audioMasterCallback host);

    void suspend() override;
};
