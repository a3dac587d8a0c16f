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
    }
}

void SweepFlanger::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
}

void SweepFlanger::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
}

inline float SweepFlanger::runVoice(chorus::FilteredVoice& voice, float in, float sweep) {
    const float s = voice.enter(in);
    voice.loop.sweep(sweep);
    const float u = voice.loop.loopInput(s, feedback);
    // A near-silent loop input runs neither the low-pass nor the line.
    return chorus::isNearSilence(u) ? voice.loop.silence() : voice.loop.circulate(voice.lowPass.processSample(u));
}

template <typename Mode>
void SweepFlanger::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const chorus::StereoVoiceMix m = mix;
    const double g = masterGain;

    for (std::int32_t n = 0; n < sampleFrames; ++n) {
        const float xL = inLeft[n];
        const float xR = inRight[n];
        // Voice B reads the LFO ahead by the phase separation before it advances for voice A.
        const float yB = runVoice(voiceB, xR, lfo.valueAt(lfo.getPosition() + lfo.getPhaseOffset()));
        const float yA = runVoice(voiceA, xL, lfo.tick());
        const double sL = static_cast<double>(m.bToLeft) * yB;
        const double sR = static_cast<double>(m.bToRight) * yB;
        Mode::store(outLeft[n], static_cast<float>(g * (sL + static_cast<double>(m.aToLeft) * yA +
                                                        static_cast<double>(m.dry) * xL)));
        Mode::store(outRight[n], static_cast<float>(g * (sR + static_cast<double>(m.aToRight) * yA +
                                                         static_cast<double>(m.dry) * xR)));
    }
}
