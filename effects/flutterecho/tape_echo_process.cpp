// The tape echo's processing loop, one per output mode.
#include "effects/flutterecho/tape_echo.h"
#include "framework/output_mode.h"

using namespace tape_echo;

template <typename Mode>
void TapeEcho::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const double baseDelay = delaySamples;
    const EchoSettings settings{baseDelay, static_cast<float>(baseDelay * flutterDepth), feedback, dryGain,
                                gainAL, gainAR, gainBL, gainBR};

    // The parts' states live in locals for the block, so that the output stores cannot
    // make the compiler reload them every sample.
    EchoParts parts{loCut.beginBlock(), longEcho.beginBlock(), shortEcho.beginBlock(), lfo.beginBlock()};
    const EchoRunner runner = echoRunner<Mode>(variant, !parts.longTap.lowPass.bypassed);
    runner(parts, settings, {inputs[0], outputs[0], outputs[1], sampleFrames});
    loCut.endBlock(parts.lowCut);
    longEcho.endBlock(parts.longTap);
    shortEcho.endBlock(parts.shortTap);
    lfo.endBlock(parts.wobble);
    clearLostState(sampleFrames, parts);
}

template void TapeEcho::run<AddToOutput>(float**, float**, std::int32_t);
template void TapeEcho::run<WriteToOutput>(float**, float**, std::int32_t);
