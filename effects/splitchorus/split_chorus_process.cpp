#include <algorithm>

#include "dsp/butterworth_pair.h"
#include "dsp/silence.h"
#include "effects/chorus_common/sweep_chunk.h"
#include "effects/splitchorus/split_chorus.h"
#include "framework/output_mode.h"

namespace {

// The input's tone filters for one sample. A near-silent input enters as zero without
// stepping the Lo Cut; the low-pass runs on every sample, so its state decays through silence.
inline float enterInput(ButterworthFilter::BlockState& loCut, OnePoleLowPass::BlockState& lowPass, float x) {
    return lowPass.processSample(isSilent(x) ? 0.0f : loCut.processSample(x));
}

// A band's swept loop for one sample of its pre-delayed band, read at the frame's tap.
inline float runLoop(SweptLoop::BlockState& loop, float band, const InterpolatingDelayLine::Tap& tap,
                     double feedbackGain) {
    const float u = loop.loopInput(band, feedbackGain);
    // A near-silent loop input silences the voice and leaves its line where it is.
    if (isSilent(u)) [[unlikely]]
        return loop.silence();
    return loop.circulate(tap, u);
}

}  // namespace

// Per chunk of frames: first the sweep's taps, which do not depend on the signal; then the
// input filters, the band split and the bands' pre-delays; then both swept loops; then the
// mix. Short chains of dependent steps per pass let more frames overlap. Every part runs on
// a local copy of its state for the block. While both crossover sections filter, they run
// side by side as a pair.
template <typename Mode>
void SplitChorus::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* in = inputs[0];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    const chorus::BlockMix gains = blockMix();
    const double feedbackGain = feedback;
    auto lowPassState = lowPass.beginBlock();
    auto loCutState = loCut.beginBlock();
    auto lowBand = crossoverLow.beginBlock();
    auto highBand = crossoverHigh.beginBlock();
    const bool paired = ButterworthPair::canPair(lowBand, highBand);
    ButterworthPair bands(lowBand, highBand);
    auto preDelayA = voiceA.preDelay.beginBlock();
    auto preDelayB = voiceB.preDelay.beginBlock();
    auto loopA = voiceA.loop.beginBlock();
    auto loopB = voiceB.loop.beginBlock();
    auto sweep = lfo.beginBlock();
    InterpolatingDelayLine::Tap tapsA[chorus::kChunkFrames];
    InterpolatingDelayLine::Tap tapsB[chorus::kChunkFrames];
    float low[chorus::kChunkFrames];   // the pre-delayed low band, then voice A's output
    float high[chorus::kChunkFrames];  // the pre-delayed high band, then voice B's output

    for (std::int32_t start = 0; start < sampleFrames; start += chorus::kChunkFrames) {
        const std::int32_t frames = std::min(chorus::kChunkFrames, sampleFrames - start);
        // Voice B reads the LFO ahead by the phase separation before it advances for voice A.
        chorus::sweepChunk(sweep, loopA, tapsA, loopB, tapsB, frames);
        if (paired) {
            for (std::int32_t i = 0; i < frames; ++i) {
                const ButterworthPair::Outputs split =
                    bands.processSample(enterInput(loCutState, lowPassState, in[start + i]));
                low[i] = preDelayA.processSample(split.first);
                high[i] = preDelayB.processSample(split.second);
            }
        } else {
            for (std::int32_t i = 0; i < frames; ++i) {
                const float s = enterInput(loCutState, lowPassState, in[start + i]);
                low[i] = preDelayA.processSample(lowBand.processSample(s));
                high[i] = preDelayB.processSample(highBand.processSample(s));
            }
        }
        for (std::int32_t i = 0; i < frames; ++i) {
            high[i] = runLoop(loopB, high[i], tapsB[i], feedbackGain);
            low[i] = runLoop(loopA, low[i], tapsA[i], feedbackGain);
        }
        for (std::int32_t i = 0; i < frames; ++i) {
            const std::int32_t n = start + i;
            gains.store<Mode>(low[i], high[i], in[n], in[n], outLeft[n], outRight[n]);
        }
    }

    if (paired) bands.endBlock(lowBand, highBand);
    lowPass.endBlock(lowPassState);
    loCut.endBlock(loCutState);
    crossoverLow.endBlock(lowBand);
    crossoverHigh.endBlock(highBand);
    voiceA.preDelay.endBlock(preDelayA);
    voiceB.preDelay.endBlock(preDelayB);
    voiceA.loop.endBlock(loopA);
    voiceB.loop.endBlock(loopB);
    lfo.endBlock(sweep);
    clearLostState();
}

template void SplitChorus::run<AddToOutput>(float**, float**, std::int32_t);
template void SplitChorus::run<WriteToOutput>(float**, float**, std::int32_t);
