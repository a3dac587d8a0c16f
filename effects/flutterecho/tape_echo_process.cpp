// The tape echo's processing loop, one per output mode.
#include <cmath>

#include "effects/flutterecho/tape_echo.h"
#include "framework/output_mode.h"

namespace {

// Loop inputs of this magnitude or below enter the high cut as exact silence.
constexpr float kSilence = 1e-8f;

// The high cut in front of a delay line: the part's two one-pole sections in series, each
// flushing a state below 1e-8 to zero, so a decaying loop never turns denormal.
float highCut(OnePoleLowPass& part, float s) {
    return part.processSampleCascadedFlushed(std::fabs(s) <= kSilence ? 0.0f : s);
}

// A tap length in whole samples: rounded to float, then to the nearest integer with halves
// to even, so an odd length of the unwobbled delay reads one sample short.
float wholeTap(double samples) { return std::nearbyint(static_cast<float>(samples)); }

}  // namespace

void TapeEcho::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
}

void TapeEcho::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
}

template <typename Mode>
void TapeEcho::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* in = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];
    const double baseDelay = delaySamples;
    const auto span = static_cast<float>(baseDelay * flutterDepth);
    float fromLong = lastLong;
    float fromShort = lastShort;
    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        const float dry = in[i];
        const float x = loCut.processSample(dry);

        const double d = baseDelay + static_cast<double>(lfo.tick()) * span;
        longDelay.setFractionalDelay(wholeTap(d - 0.5));
        shortDelay.setFractionalDelay(wholeTap(d * 0.5 - 0.5));

        // Crossed feedback: each line takes the other line's previous output.
        const auto intoLong = static_cast<float>(x + static_cast<double>(feedback) * fromShort);
        const auto intoShort = static_cast<float>(x + static_cast<double>(feedback) * fromLong);
        fromLong = longDelay.processSampleInterpolated(highCut(hiCutLong, intoLong));
        fromShort = shortDelay.processSampleInterpolated(highCut(hiCutShort, intoShort));

        const double direct = static_cast<double>(dryGain) * dry;
        Mode::store(left[i], static_cast<float>(direct + static_cast<double>(fromLong) * gainAL +
                                                static_cast<double>(fromShort) * gainBL));
        Mode::store(right[i], static_cast<float>(direct + static_cast<double>(fromLong) * gainAR +
                                                 static_cast<double>(fromShort) * gainBR));
    }
    lastLong = fromLong;
    lastShort = fromShort;
}
