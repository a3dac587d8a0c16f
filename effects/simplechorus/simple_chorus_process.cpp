#include <algorithm>

#include "dsp/silence.h"
#include "effects/chorus_common/sweep_chunk.h"
#include "effects/common/control_laws.h"
#include "effects/simplechorus/simple_chorus.h"
#include "framework/output_mode.h"

template <typename Mode>
void SimpleChorus::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* in = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];
    // The sweep's reach is taken from the depth once per block.
    voice.loop.depthInSamples = controls::sweepDepthSamples(depth, voice.loop.baseDelay);
    const double master = masterGain;
    const double wetLeft = wetGain;
    const double wetRight = static_cast<double>(wetGain) * polarity;
    const double dry = dryGain;
    const double feedback = feedbackGain;
    // The voice and the LFO run on local copies of their state for the block. Per chunk of
    // frames, the sweep's taps come first (they do not depend on the signal), then the voice,
    // then the mix.
    chorus::FilteredVoice::BlockState v = voice.beginBlock();
    WaveLfo::BlockState sweep = lfo.beginBlock();
    InterpolatingDelayLine::Tap taps[chorus::kChunkFrames];
    float wet[chorus::kChunkFrames];

    for (std::int32_t start = 0; start < sampleFrames; start += chorus::kChunkFrames) {
        const std::int32_t frames = std::min(chorus::kChunkFrames, sampleFrames - start);
        chorus::sweepChunk(sweep, v.loop, taps, frames);
        for (std::int32_t i = 0; i < frames; ++i) {
            const float u = v.loop.loopInput(v.enter(in[start + i]), feedback);
            // A near-silent loop input runs neither the low-pass nor the swept line.
            if (isSilent(u)) [[unlikely]]
                wet[i] = v.loop.silence();
            else
                wet[i] = v.loop.circulate(taps[i], v.lowPass.processSample(u));
        }
        for (std::int32_t i = 0; i < frames; ++i) {
            const std::int32_t n = start + i;
            const float x = in[n];
            const float y = wet[i];
            Mode::store(left[n], static_cast<float>(master * (wetLeft * y + dry * x)));
            Mode::store(right[n], static_cast<float>(master * (wetRight * y + dry * x)));
        }
    }

    voice.endBlock(v);
    lfo.endBlock(sweep);
    clearLostState();
}

template void SimpleChorus::run<AddToOutput>(float**, float**, std::int32_t);
template void SimpleChorus::run<WriteToOutput>(float**, float**, std::int32_t);
