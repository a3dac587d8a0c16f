// SimpleChorus: a one-voice chorus, one input and two outputs.
//
// The input passes a whole-sample pre-delay and an optional Lo Cut high-pass, then a
// feedback loop of a one-pole Cutoff low-pass and a delay line that a wave-table LFO
// sweeps about a base delay. The wet signal reaches both outputs, the right one inverted
// unless Output is 0.0, and is mixed with the dry input by Dry:Wet and Master.
//
//   Delay     0 to 60 ms (60·v²), the base delay; never below one sample
//   Depth     0 to 100 % of the base delay, the sweep's reach either side of it
//   Rate      0 to 10 Hz (10·v²)
//   FeedBack  −100 to +100 % (2·v − 1)
//   Cutoff    500 to 10000 Hz (500 + 9500·v²); 10000 Hz switches the low-pass off
//   Lo Cut    0 to 2000 Hz (2000·v); below 60 Hz the high-pass is off
//   LFO       SINE, TRI, EXP1, EXP2
//   PreDelay  0 to 500 whole ms (500·v³); never below one sample
//   Output    right wet signal in phase (0.0) or inverted (anything else)
//   Dry:Wet   share of wet signal, 0 to 1
//   Master    0 to 200 % (2·v); the wet signal carries it twice, the dry signal once
//
// State: the pre-delay line, both filters, the swept line and its last output, the LFO's
// position, and 99 programs that remember their edits for the life of the instance.
// Suspending empties the feedback loop (swept line, low-pass, last output) only, and any
// state that is no longer finite.
#pragma once

#include <cstdint>

#include "dsp/wave_lfo.h"
#include "effects/chorus_common/chorus_voice.h"
#include "effects/simplechorus/simple_chorus_parameters.h"
#include "framework/declared_effect.h"
#include "framework/output_mode.h"

class SimpleChorus : public OneLoopEffect<SimpleChorus, DeclaredEffect<simplechorus::SimpleChorusProgram>> {
public:
    explicit SimpleChorus(audioMasterCallback host);

    void applyParameter(std::int32_t index, float value) override;
    void suspend() override;
    void sampleRateChanged() override;

private:
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);
    // After a block: a voice whose state is no longer finite (NaN or infinite input, a setting
    // far outside its range) starts again from silence.
    void clearLostState();
    void reserveLines();
    void takeSampleRate();

    // preDelay, loCut, lowPass and sweepDelay with its base delay and last output.
    chorus::FilteredVoice voice;
    WaveLfo lfo;

    float dryWet = 0.0f;  // the share of wet signal the gains were worked out from
    float depth = 0.0f;
    float feedbackGain = 0.0f;
    float polarity = 1.0f;
    float dryGain = 0.0f;
    float wetGain = 0.0f;
    float masterGain = 0.0f;
};
