#include <algorithm>

#include "effects/splitchorus/split_chorus.h"
#include "framework/output_mode.h"

void SplitChorus::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
}

void SplitChorus::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
}

namespace {

// A band's voice for one sample: pre-delay, then the swept loop read at the frame's tap.
inline float runVoice(DelayLine::BlockState& preDelay, chorus::SweptLoop::BlockState& loop, float band,
                      const InterpolatingDelayLine::Tap& tap, double feedbackGain) {
    const float t = preDelay.processSample(band);
    const float u = loop.loopInput(t, feedbackGain);
    // A near-silent loop input silences the voice and leaves its line where it is.
    return chorus::isNearSilence(u) ? loop.silence() : loop.circulate(tap, u);
}

}  // namespace

template <typename Mode>
void SplitChorus::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* in = inputs[0];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const double g = masterGain;
    const double dry = mix.dry;
    const double aToLeft = mix.aToLeft;
    const double aToRight = mix.aToRight;
    const double bToLeft = mix.bToLeft;
    const double bToRight = mix.bToRight;
    const double feedback = feedbackGain;
    // Every part runs on a local copy of its state for the block. The sweep does not depend
    // on the signal: the taps of a chunk of frames come first, out of the way of the signal.
    auto lowPassState = lowPass.beginBlock();
    auto loCutState = loCut.beginBlock();
    auto lowBand = crossoverLow.beginBlock();
    auto highBand = crossoverHigh.beginBlock();
    auto preDelayA = voiceA.preDelay.beginBlock();
    auto preDelayB = voiceB.preDelay.beginBlock();
    auto loopA = voiceA.loop.beginBlock();
    auto loopB = voiceB.loop.beginBlock();
    auto sweep = lfo.beginBlock();
    InterpolatingDelayLine::Tap tapsA[chorus::kChunkFrames];
    InterpolatingDelayLine::Tap tapsB[chorus::kChunkFrames];

    for (std::int32_t start = 0; start < sampleFrames; start += chorus::kChunkFrames) {
        const std::int32_t frames = std::min(chorus::kChunkFrames, sampleFrames - start);
        // Voice B reads the LFO ahead by the phase separation before it advances for voice A.
        chorus::sweepChunk(sweep, loopA, tapsA, loopB, tapsB, frames);
        for (std::int32_t i = 0; i < frames; ++i) {
            const std::int32_t n = start + i;
            const float x = in[n];
            // A near-silent input enters as zero without stepping the Lo Cut; the low-pass
            // runs on every sample, so its state decays through silence.
            const float s = lowPassState.processSample(chorus::isNearSilence(x) ? 0.0f : loCutState.processSample(x));
            const float low = lowBand.processSample(s);
            const float high = highBand.processSample(s);
            const float yB = runVoice(preDelayB, loopB, high, tapsB[i], feedback);
            const float yA = runVoice(preDelayA, loopA, low, tapsA[i], feedback);
            const double sL = bToLeft * yB;
            const double sR = bToRight * yB;
            Mode::store(outLeft[n], static_cast<float>(g * (sL + aToLeft * yA + dry * x)));
            Mode::store(outRight[n], static_cast<float>(g * (sR + aToRight * yA + dry * x)));
        }
    }

    lowPass.endBlock(lowPassState);
    loCut.endBlock(loCutState);
    crossoverLow.endBlock(lowBand);
    crossoverHigh.endBlock(highBand);
    voiceA.preDelay.endBlock(preDelayA);
    voiceB.preDelay.endBlock(preDelayB);
    voiceA.loop.endBlock(loopA);
    voiceB.loop.endBlock(loopB);
    lfo.endBlock(sweep);
}
