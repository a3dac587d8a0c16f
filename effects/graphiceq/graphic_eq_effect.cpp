#include "effects/graphiceq/graphic_eq_effect.h"

#include <algorithm>

#include "effects/graphiceq/band_cascade.h"
#include "effects/eq/eq_laws.h"
#include "framework/display.h"
#include "framework/output_mode.h"

namespace {

constexpr float kBandWidthOct = 1.0f;

}  // namespace

GraphicEqEffect::GraphicEqEffect(audioMasterCallback host)
    : DeclaredEffect(host, kProgramCount, kGraphicEqParameters, kGraphicEqPushOrder, kGraphicEqFactoryProgram,
                     FrameworkBuild::first) {
    setNumInputs(1);
    setNumOutputs(1);
    setUniqueId(fourCharCode("Kq1h"));
    setCanReplacing(true);
    setCanMono(true);
    setProgram(0);
}

GraphicEqEffect::~GraphicEqEffect() = default;

void GraphicEqEffect::applyParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    if (index == kGraphicMaster) masterGain = masterGainOf(value);
    else bands[index].designPeaking(kGraphicBandCentreHz[index], gainDbOf(value), kBandWidthOct);
}

template <typename Output>
void GraphicEqEffect::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    runBandCascade<Output>(bands, inputs[0], outputs[0], masterGain, sampleFrames);
}

void GraphicEqEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

void GraphicEqEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

// NaN or infinite input, or a gain far outside its range, leaves a band's history
// non-finite, which it never leaves by itself: the bands then start again from silence.
void GraphicEqEffect::clearLostState() {
    const auto finite = [](const EqBand& band) { return band.holdsFiniteState(); };
    if (!std::all_of(bands.begin(), bands.end(), finite)) clearBands();
}

// Unlike the table's other texts, the band name stands for every index but the master's,
// in range or not.
void GraphicEqEffect::getParameterName(std::int32_t index, char* text) {
    if (isParameter(index)) DeclaredEffect::getParameterName(index, text);
    else copyText(text, kGraphicBandName);
}

void GraphicEqEffect::suspend() { clearBands(); }

void GraphicEqEffect::clearBands() {
    for (EqBand& band : bands) band.clear();
}

void GraphicEqEffect::sampleRateChanged() {
    const float rate = getSampleRate();
    for (EqBand& band : bands) band.setSampleRate(rate);
}
