#include "effects/sweepflanger/sweep_flanger.h"

SweepFlanger::SweepFlanger(audioMasterCallback host)
    : TwoVoiceEffect(host, FrameworkBuild::first, kSweepFlangerFactory) {
    setProgram(0);
    setNumInputs(2);
    setCanMono(true);
    setNumOutputs(2);
    setHasVu(true);
    setHasClip(true);
    setUniqueId(fourCharCode("Kq4n"));
    // Runs after the program: a new instance sweeps at 1 Hz until the host sets the
    // sample rate (which selects program 0 again) or changes Rate.
    sampleRateChanged();
    suspend();
}

void SweepFlanger::suspend() {
    for (chorus::FilteredVoice* voice : {&voiceA, &voiceB}) {
        voice->loop.clear();
        voice->lowPass.clear();
        voice->loCut.clear();
        // The pre-delays keep their signal over a suspend, unless it is lost.
        if (!voice->preDelay.holdsFiniteSamples()) voice->preDelay.clear();
    }
    restartLostSweepOf(lfo);
}
