// The tape echo's processing loop, one per output mode.
#include <cmath>

#include "effects/flutterecho/tape_echo.h"
#include "dsp/silence.h"
#include "framework/output_mode.h"

namespace {

// The high cut in front of a delay line: the part's two one-pole sections in series, each
// flushing a state below 1e-8 to zero, so a decaying loop never turns denormal.
float highCut(OnePoleLowPass::BlockState& part, float s) {
    return part.processSampleCascadedFlushed(isSilent(s) ? 0.0f : s);
}

// A tap length in whole samples: rounded to float, then to the nearest integer with halves
// to even, so an odd length of the unwobbled delay reads one sample short. Below 2^23 the
// rounding is that of adding and taking away 2^23 (in the current rounding mode, as
// nearbyint), done inline; larger floats and NaN are whole already or stay as they are.
float wholeTap(double samples) {
    const auto value = static_cast<float>(samples);
    constexpr float kWholeStep = 8388608.0f;  // 2^23: floats from here on are whole
    if (!(std::fabs(value) < kWholeStep)) return value;
    return std::copysign((std::fabs(value) + kWholeStep) - kWholeStep, value);
}

}  // namespace

template <typename Mode>
void TapeEcho::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* in = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];
    const double baseDelay = delaySamples;
    const auto span = static_cast<float>(baseDelay * flutterDepth);
    const double loopGain = feedback;
    const double direct = dryGain;
    const double aLeft = gainAL;
    const double aRight = gainAR;
    const double bLeft = gainBL;
    const double bRight = gainBR;

    // The parts' states live in locals for the block, so that the output stores cannot
    // make the compiler reload them every sample.
    ButterworthHighPass::BlockState lowCut = loCut.beginBlock();
    FilteredEcho<InterpolatingDelayLine>::BlockState tapLong = longEcho.beginBlock();
    FilteredEcho<InterpolatingDelayLine>::BlockState tapShort = shortEcho.beginBlock();
    WaveLfo::BlockState wobble = lfo.beginBlock();
    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        const float dry = in[i];
        const float x = lowCut.processSample(dry);

        const double d = baseDelay + static_cast<double>(wobble.tick()) * span;
        tapLong.line.setFractionalDelay(wholeTap(d - 0.5));
        tapShort.line.setFractionalDelay(wholeTap(d * 0.5 - 0.5));

        // Crossed feedback: each line takes the other line's previous output.
        const auto intoLong = static_cast<float>(x + loopGain * tapShort.output);
        const auto intoShort = static_cast<float>(x + loopGain * tapLong.output);
        const float fromLong = tapLong.line.processSampleInterpolated(highCut(tapLong.lowPass, intoLong));
        const float fromShort = tapShort.line.processSampleInterpolated(highCut(tapShort.lowPass, intoShort));
        tapLong.output = fromLong;
        tapShort.output = fromShort;

        const double drySignal = direct * dry;
        Mode::store(left[i], static_cast<float>(drySignal + static_cast<double>(fromLong) * aLeft +
                                                static_cast<double>(fromShort) * bLeft));
        Mode::store(right[i], static_cast<float>(drySignal + static_cast<double>(fromLong) * aRight +
                                                 static_cast<double>(fromShort) * bRight));
    }
    loCut.endBlock(lowCut);
    longEcho.endBlock(tapLong);
    shortEcho.endBlock(tapShort);
    lfo.endBlock(wobble);
    clearLostState(sampleFrames);
}

template void TapeEcho::run<AddToOutput>(float**, float**, std::int32_t);
template void TapeEcho::run<WriteToOutput>(float**, float**, std::int32_t);
