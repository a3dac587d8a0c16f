#include "effects/widechorus/wide_chorus.h"

WideChorus::WideChorus(audioMasterCallback host)
    : TwoVoiceEffect(host, FrameworkBuild::later, kWideChorusFactory) {
    setNumInputs(2);
    setCanMono(true);
    setNumOutputs(2);
    setUniqueId(fourCharCode("Kq4b"));
    // The program comes after the parts' rate, so a new instance sweeps at its program's rate.
    sampleRateChanged();
    setProgram(0);
    suspend();
}

void WideChorus::suspend() {
    voiceA.clear();
    voiceB.clear();
    restartLostSweepOf(lfo);
}
