/*
 * Keeps the seven bands and the master gain in step with the parameters and runs blocks through
 * them. A change to a band parameter redesigns that band alone, while the master only sets a
 * factor. filterBlock then reads both.
 */
#include "effects/graphiceq/graphic_eq_effect.h"

#include "effects/eq/eq_laws.h"
#include "effects/graphiceq/band_cascade.h"
#include "framework/display.h"

GraphicEqEffect::GraphicEqEffect(audioMasterCallback host)
    : EqEffect(host, fourCharCode("Kq1h"), kGraphicEqParameters, kGraphicEqPushOrder, kGraphicEqFactoryProgram) {
    // Runs in this constructor's body because a virtual call made from the base constructor could
    // not reach this class's applyParameter.
    setProgram(0);
}

void GraphicEqEffect::applyParameter(std::int32_t index, float value) {
    // Without this check an index such as 8 would run past the seven bands.
    if (!isParameter(index)) return;
    if (index == kGraphicMaster) masterGain = masterGainOf(value);
    else bands[index].designPeaking(kGraphicBandCentreHz[index], gainDbOf(value), kBandWidthOct);
}

template <typename Output>
void GraphicEqEffect::filterBlock(const float* in, float* out, std::int32_t sampleFrames) {
    runBandCascade<Output>(bands, in, out, masterGain, sampleFrames);
}

// Unlike the table's other texts, the band name stands for every index but the master's,
// in range or not.
void GraphicEqEffect::getParameterName(std::int32_t index, char* text) {
    if (isParameter(index)) DeclaredEffect::getParameterName(index, text);
    else copyText(text, kGraphicBandName);
}
