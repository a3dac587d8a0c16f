#include "effects/splitchorus/split_chorus.h"
#include "framework/output_mode.h"

void SplitChorus::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
}

void SplitChorus::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
}

inline float SplitChorus::runVoice(BandVoice& voice, float band, float sweep) {
    const float t = voice.preDelay.processSample(band);
    voice.loop.sweep(sweep);
    const float u = voice.loop.loopInput(t, feedbackGain);
    // A near-silent loop input silences the voice and leaves its line where it is.
    return chorus::isNearSilence(u) ? voice.loop.silence() : voice.loop.circulate(u);
}

template <typename Mode>
void SplitChorus::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* in = inputs[0];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const chorus::StereoVoiceMix m = mix;
    const double g = masterGain;

    for (std::int32_t n = 0; n < sampleFrames; ++n) {
        const float x = in[n];
        // A near-silent input enters as zero without stepping the Lo Cut; the low-pass
        // runs on every sample, so its state decays through silence.
        const float s = lowPass.processSample(chorus::isNearSilence(x) ? 0.0f : loCut.processSample(x));
        const float low = crossoverLow.processSample(s);
        const float high = crossoverHigh.processSample(s);
        // Voice B reads the LFO ahead by the phase separation before it advances for voice A.
        const float yB = runVoice(voiceB, high, lfo.valueAt(lfo.getPosition() + lfo.getPhaseOffset()));
        const float yA = runVoice(voiceA, low, lfo.tick());
        const double sL = static_cast<double>(m.bToLeft) * yB;
        const double sR = static_cast<double>(m.bToRight) * yB;
        Mode::store(outLeft[n],
                    static_cast<float>(g * (sL + static_cast<double>(m.aToLeft) * yA + static_cast<double>(m.dry) * x)));
        Mode::store(outRight[n], static_cast<float>(g * (sR + static_cast<double>(m.aToRight) * yA +
                                                         static_cast<double>(m.dry) * x)));
    }
}
