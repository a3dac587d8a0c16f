// The chain's processing loop, one per output mode.
#include <cmath>

#include "effects/fxchain/fx_chain.h"
#include "dsp/silence.h"
#include "framework/output_mode.h"

template <typename Mode>
void FxChain::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    if (!sweepCurrent) {
        // From the live values, whether the phaser is on or not.
        phaser.setSweep(live[fx_chain::kPhsDep], live[fx_chain::kPhsRate], getSampleRate());
        sweepCurrent = true;
    }
    const float* in = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];
    const double echoGain = echoFeedback;
    const double echoMix = echoLevel;
    const double chorusGain = chorusFeedback;
    const float phaserGain = phaserFeedback;
    // The parts' states live in locals for the block, so that the output stores cannot
    // make the compiler reload them every sample.
    ChainPhaser sweep = phaser;
    OnePoleLowPass::BlockState echoFilter = lowPass.beginBlock();
    DelayLine::BlockState echoLine = echoDelay.beginBlock();
    WaveLfo::BlockState wobble = lfo.beginBlock();
    InterpolatingDelayLine::BlockState chorusLine = chorusDelay.beginBlock();
    float echo = echoOutput;
    float chorus = chorusOutput;
    for (std::int32_t n = 0; n < sampleFrames; ++n) {
        const float x = in[n];

        float sum = x;
        float difference = x;
        if (phaserOn) {
            const float phased = sweep.process(x, phaserGain);
            sum = static_cast<float>((static_cast<double>(x) + phased) / 2.0);
            difference = static_cast<float>((static_cast<double>(x) - phased) / 2.0);
        }

        const auto intoEcho = static_cast<float>(sum + echoGain * echo);
        echo = echoLine.processSample(echoFilter.processSampleCascaded(intoEcho));
        const double echoShare = echoMix * echo;
        const auto l = static_cast<float>((sum + echoShare) / 2.0);
        const auto r = static_cast<float>((difference - echoShare) / 2.0);

        if (chorusOn) {
            const double m = wobble.tick();
            chorusLine.setFractionalDelay(static_cast<float>(chorusBaseDelay + chorusDepthSamples * m));
            const auto xc = static_cast<float>(l + chorusGain * chorus);
            // Near silence bypasses the line, whose write index then stands still.
            chorus = isSilent(xc) ? 0.0f : chorusLine.processSampleInterpolated(xc);
            Mode::store(left[n], chorus + xc);
            Mode::store(right[n], chorus - xc);
        } else {
            chorus = 0.0f;
            Mode::store(left[n], l);
            Mode::store(right[n], r);
        }
    }
    phaser = sweep;
    lowPass.endBlock(echoFilter);
    echoDelay.endBlock(echoLine);
    lfo.endBlock(wobble);
    chorusDelay.endBlock(chorusLine);
    echoOutput = echo;
    chorusOutput = chorus;
    clearLostState(sampleFrames);
}

template void FxChain::run<AddToOutput>(float**, float**, std::int32_t);
template void FxChain::run<WriteToOutput>(float**, float**, std::int32_t);
