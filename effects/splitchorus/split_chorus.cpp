/*
 * Maps parameter values onto the crossover chorus and manages its state between blocks. Indices
 * that the two-voice base does not claim set the crossover or the input filters here. A new sample
 * rate goes to the base first, then to the four filters; suspending and the lost-state check cover
 * voices, filters and sweep.
 */
#include "effects/splitchorus/split_chorus.h"

#include "effects/common/control_laws.h"
#include "effects/common/lost_state.h"

using namespace splitchorus;

SplitChorus::SplitChorus(audioMasterCallback host)
    : OneLoopEffect(host, FrameworkBuild::first, kParameters, kProgramPushOrder, kFactoryProgram, kFullScaleDelayMs) {
    setProgram(0);
    setNumInputs(1);
    setNumOutputs(2);
    setHasVu(true);
    setHasClip(true);
    setUniqueId(fourCharCode("Kq4a"));
    // Runs after the program: a new instance sweeps at 1 Hz until the host sets the
    // sample rate (which selects program 0 again) or changes Rate.
    sampleRateChanged();
    suspend();
}

void SplitChorus::applyParameter(std::int32_t index, float value) {
    if (applyVoiceParameter(index, value)) return;
    switch (index) {
        case kCrossover:
            // Both sections share one corner, so the bands meet there: 0.5 gives 500 + 3500 · 0.25
            // = 1375 Hz.
            crossoverHigh.setFrequency(crossoverFrequencyHz(value));
            crossoverLow.setFrequency(crossoverFrequencyHz(value));
            break;
        case kCutoff: lowPass.setFrequency(controls::cutoffHz(value)); break;
        case kLoCut: loCut.setFrequency(controls::loCutHz(value)); break;
        default: break;
    }
}

void SplitChorus::suspend() {
    voiceA.loop.clear();
    voiceB.loop.clear();
    lowPass.clear();
    loCut.clear();
    crossoverHigh.clear();
    crossoverLow.clear();
    // The pre-delays keep their signal over a suspend, unless it is lost; so does the sweep.
    for (BandVoice* voice : {&voiceA, &voiceB})
        if (!voice->preDelay.holdsFiniteSamples()) voice->preDelay.clear();
    restartLostSweepOf(lfo);
}

void SplitChorus::clearLostState() {
    // One non-finite part resets them all, since the filters feed the voices. The pre-delays are
    // not tested but are emptied too, because a bad sample still waiting there would reach the
    // loops later.
    if (!(voiceA.loop.holdsFiniteState() && voiceB.loop.holdsFiniteState() && lowPass.holdsFiniteState() &&
          loCut.holdsFiniteState() && crossoverLow.holdsFiniteState() && crossoverHigh.holdsFiniteState())) {
        lowPass.clear();
        loCut.clear();
        crossoverLow.clear();
        crossoverHigh.clear();
        for (BandVoice* voice : {&voiceA, &voiceB}) {
            voice->preDelay.clear();
            voice->loop.clear();
        }
    }
    restartLostSweepOf(lfo);
}

void SplitChorus::sampleRateChanged() {
    VoicePairEffect::sampleRateChanged();
    const float fs = getSampleRate();
    lowPass.setSampleRate(fs);
    loCut.setSampleRate(fs);
    crossoverLow.setSampleRate(fs);
    crossoverHigh.setSampleRate(fs);
}
