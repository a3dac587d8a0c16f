// The chain's processing loop, one per output mode.
#include <cmath>

#include "effects/fxchain/fx_chain.h"
#include "framework/output_mode.h"

void FxChain::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
}

void FxChain::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
}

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
    float echo = echoOutput;
    float chorus = chorusOutput;
    for (std::int32_t n = 0; n < sampleFrames; ++n) {
        const float x = in[n];

        float sum = x;
        float difference = x;
        if (phaserOn) {
            const float phased = phaser.process(x, phaserFeedback);
            sum = static_cast<float>((static_cast<double>(x) + phased) / 2.0);
            difference = static_cast<float>((static_cast<double>(x) - phased) / 2.0);
        }

        const auto intoEcho = static_cast<float>(sum + static_cast<double>(echoFeedback) * echo);
        echo = echoDelay.processSample(lowPass.processSampleCascaded(intoEcho));
        const double echoShare = static_cast<double>(echoLevel) * echo;
        const auto l = static_cast<float>((sum + echoShare) / 2.0);
        const auto r = static_cast<float>((difference - echoShare) / 2.0);

        if (chorusOn) {
            const double m = lfo.tick();
            chorusDelay.setFractionalDelay(static_cast<float>(chorusBaseDelay + chorusDepthSamples * m));
            const auto xc = static_cast<float>(l + static_cast<double>(chorusFeedback) * chorus);
            // Near silence bypasses the line, whose write index then stands still.
            chorus = std::fabs(xc) > 1e-8f ? chorusDelay.processSampleInterpolated(xc) : 0.0f;
            Mode::store(left[n], chorus + xc);
            Mode::store(right[n], chorus - xc);
        } else {
            chorus = 0.0f;
            Mode::store(left[n], l);
            Mode::store(right[n], r);
        }
    }
    echoOutput = echo;
    chorusOutput = chorus;
}
