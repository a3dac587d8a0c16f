#include "effects/graphiceq/graphic_eq_effect.h"

#include <algorithm>

#include "effects/graphiceq/band_cascade.h"
#include "effects/eq/eq_laws.h"
#include "framework/display.h"
#include "framework/output_mode.h"

namespace {

struct GraphicBand {
    float centreHz;
    const char* label;
};

// Band k sits at 80 × 2^k Hz; the host shows the frequency as the unit label.
constexpr std::array<GraphicBand, kGraphicEqBandCount> kBands = {{
    {80.0f, "    80 "},
    {160.0f, "   160 "},
    {320.0f, "   320 "},
    {640.0f, "   640 "},
    {1280.0f, "  1280 "},
    {2560.0f, "  2560 "},
    {5120.0f, "  5120 "},
}};

constexpr float kBandWidthOct = 1.0f;

constexpr char kBandName[] = "  dB ";
constexpr char kMasterName[] = " Master ";
constexpr char kMasterLabel[] = "  dB ";

}  // namespace

GraphicEqEffect::GraphicEqEffect(audioMasterCallback host)
    : EffectBase(host, kProgramCount, kGraphicEqParameterCount, FrameworkBuild::first),
      programs(kProgramCount, kGraphicEqFactoryProgram) {
    setNumInputs(1);
    setNumOutputs(1);
    setUniqueId(fourCharCode("Kq1h"));
    setCanReplacing(true);
    setCanMono(true);
    setProgram(0);
}

GraphicEqEffect::~GraphicEqEffect() = default;

void GraphicEqEffect::setParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    programs[curProgram].values[index] = value;
    publishParameter(index, value);
}

void GraphicEqEffect::applyParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    if (index == kGraphicMaster) masterGain = masterGainOf(value);
    else bands[index].designPeaking(kBands[index].centreHz, gainDbOf(value), kBandWidthOct);
}

float GraphicEqEffect::getParameter(std::int32_t index) { return isParameter(index) ? parameterValue(index) : 0.0f; }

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

void GraphicEqEffect::setProgram(std::int32_t program) {
    curProgram = program;
    const GraphicEqProgram& record = programs[program];
    for (std::int32_t index = 0; index < kGraphicEqParameterCount; ++index) setParameter(index, record.values[index]);
}

void GraphicEqEffect::setProgramName(char* name) { copyTruncated(programs[curProgram].name, name); }
void GraphicEqEffect::getProgramName(char* name) { copyText(name, programs[curProgram].name); }

void GraphicEqEffect::getParameterLabel(std::int32_t index, char* label) {
    if (!isParameter(index)) return;
    copyText(label, index == kGraphicMaster ? kMasterLabel : kBands[index].label);
}

void GraphicEqEffect::getParameterDisplay(std::int32_t index, char* text) {
    if (!isParameter(index)) return;
    const float v = parameterValue(index);
    if (index == kGraphicMaster) decibelText(masterGainOf(v), text);
    else fixed2Text(gainDbOf(v), text);
}

// Every index but the master's carries the band name, in range or not.
void GraphicEqEffect::getParameterName(std::int32_t index, char* text) {
    copyText(text, index == kGraphicMaster ? kMasterName : kBandName);
}

void GraphicEqEffect::suspend() { clearBands(); }

void GraphicEqEffect::clearBands() {
    for (EqBand& band : bands) band.clear();
}

void GraphicEqEffect::sampleRateChanged() {
    const float rate = getSampleRate();
    for (EqBand& band : bands) band.setSampleRate(rate);
}
