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
    FilteredEcho<DelayLine>::BlockState echoLoop = echo.beginBlock();
    WaveLfo::BlockState wobble = lfo.beginBlock();
    SweptLoop::BlockState chorusLoop = chorus.beginBlock();
    for (std::int32_t n = 0; n < sampleFrames; ++n) {
        const float x = in[n];

        float sum = x;
        float difference = x;
        if (phaserOn) {
            const float phased = sweep.process(x, phaserGain);
            sum = static_cast<float>((static_cast<double>(x) + phased) / 2.0);
            difference = static_cast<float>((static_cast<double>(x) - phased) / 2.0);
        }

        const auto intoEcho = static_cast<float>(sum + echoGain * echoLoop.output);
        echoLoop.output = echoLoop.line.processSample(echoLoop.lowPass.processSampleCascaded(intoEcho));
        const double echoShare = echoMix * echoLoop.output;
        const auto l = static_cast<float>((sum + echoShare) / 2.0);
        const auto r = static_cast<float>((difference - echoShare) / 2.0);

        if (chorusOn) {
            const InterpolatingDelayLine::Tap tap = chorusLoop.sweep(wobble.tick());
            const float xc = chorusLoop.loopInput(l, chorusGain);
            // Near silence bypasses the line, whose write index then stands still.
            const float y = isSilent(xc) ? chorusLoop.silence() : chorusLoop.circulate(tap, xc);
            Mode::store(left[n], y + xc);
            Mode::store(right[n], y - xc);
        } else {
            chorusLoop.silence();
            Mode::store(left[n], l);
            Mode::store(right[n], r);
        }
    }
    phaser = sweep;
    echo.endBlock(echoLoop);
    lfo.endBlock(wobble);
    chorus.endBlock(chorusLoop);
    clearLostState(sampleFrames);
}

template void FxChain::run<AddToOutput>(float**, float**, std::int32_t);
template void FxChain::run<WriteToOutput>(float**, float**, std::int32_t);
