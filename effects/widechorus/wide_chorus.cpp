#include "effects/widechorus/wide_chorus.h"

#include "framework/output_mode.h"

namespace {
constexpr double kFullScaleDelayMs = 60.0;
}

WideChorus::WideChorus(audioMasterCallback host)
    : TwoVoiceEffect(host, FrameworkBuild::later, kFullScaleDelayMs, kWideChorusFactory) {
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
    chorus::restartLostSweepOf(lfo);
}

auto WideChorus::voiceStep() {
    return [](chorus::FilteredVoice::BlockState& voice, float in, const InterpolatingDelayLine::Tap& tap,
              double feedback) {
        const float s = voice.enter(in);
        const float u = voice.loop.loopInput(s, feedback);
        if (!isSilent(u)) [[likely]]
            return voice.loop.circulate(tap, voice.lowPass.processSample(u));
        // Near silence still runs the loop: the low-pass decays on zero, the line stores zero.
        voice.lowPass.processSample(0.0f);
        return voice.loop.circulate(tap, 0.0f);
    };
}

void WideChorus::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    runVoices<AddToOutput>(inputs, outputs, sampleFrames, voiceStep());
}

void WideChorus::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    runVoices<WriteToOutput>(inputs, outputs, sampleFrames, voiceStep());
}
