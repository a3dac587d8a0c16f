#include "effects/sweepflanger/sweep_flanger.h"

#include "framework/output_mode.h"

namespace {
constexpr double kFullScaleDelayMs = 20.0;
}

SweepFlanger::SweepFlanger(audioMasterCallback host)
    : TwoVoiceEffect(host, FrameworkBuild::first, kFullScaleDelayMs, kSweepFlangerFactory) {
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
    chorus::restartLostSweepOf(lfo);
}

auto SweepFlanger::voiceStep() {
    return [](chorus::FilteredVoice::BlockState& voice, float in, const InterpolatingDelayLine::Tap& tap,
              double feedback) {
        const float s = voice.enter(in);
        const float u = voice.loop.loopInput(s, feedback);
        // A near-silent loop input runs neither the low-pass nor the line.
        if (isSilent(u)) [[unlikely]]
            return voice.loop.silence();
        return voice.loop.circulate(tap, voice.lowPass.processSample(u));
    };
}

void SweepFlanger::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    runVoices<AddToOutput>(inputs, outputs, sampleFrames, voiceStep());
}

void SweepFlanger::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    runVoices<WriteToOutput>(inputs, outputs, sampleFrames, voiceStep());
}
