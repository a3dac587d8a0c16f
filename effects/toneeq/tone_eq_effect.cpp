#include "effects/toneeq/tone_eq_effect.h"

#include "effects/eq/eq_laws.h"
#include "framework/output_mode.h"

namespace {

constexpr float kLowShelfHz = 80.0f;
constexpr float kHighShelfHz = 10000.0f;
// The fixed slope 0.95 enters both shelves as the float nearest to 1 / 0.95.
constexpr float kShelfSlopeFactor = 1.0526316f;

}  // namespace

ToneEqEffect::ToneEqEffect(audioMasterCallback host)
    : DeclaredEffect(host, kProgramCount, kToneEqParameters, kToneEqPushOrder, kToneEqFactoryProgram,
                     FrameworkBuild::first) {
    setNumInputs(1);
    setNumOutputs(1);
    setUniqueId(fourCharCode("Kq1j"));
    setCanReplacing(true);
    setCanMono(true);
    setProgram(0);
}

ToneEqEffect::~ToneEqEffect() = default;

void ToneEqEffect::applyParameter(std::int32_t index, float value) {
    switch (index) {
        case kToneMidFreq: midFreqHz = peakingCentreHz(value); updateMidBand(); break;
        case kToneMidGain: midGainDb = gainWithDeadZone(gainDbOf(value), midBand); updateMidBand(); break;
        case kToneMidWidth: midWidthOct = peakingWidthOct(value); updateMidBand(); break;
        case kToneLoGain:
            loGainDb = gainWithDeadZone(gainDbOf(value), loBand);
            loBand.designLowShelf(kLowShelfHz, loGainDb, ShelfSlope::byReciprocal(kShelfSlopeFactor));
            break;
        case kToneHiGain:
            hiGainDb = gainWithDeadZone(gainDbOf(value), hiBand);
            hiBand.designHighShelf(kHighShelfHz, hiGainDb, ShelfSlope::byReciprocal(kShelfSlopeFactor));
            break;
        case kToneMaster: masterGain = masterGainOf(value); break;
        default: break;
    }
}

void ToneEqEffect::updateMidBand() { midBand.designPeaking(midFreqHz, midGainDb, midWidthOct); }

// Low shelf, peaking band, high shelf.
template <typename Output>
void ToneEqEffect::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* in = inputs[0];
    float* out = outputs[0];
    const float gain = masterGain;
    EqBand::Runner lo(loBand);
    EqBand::Runner mid(midBand);
    EqBand::Runner hi(hiBand);
    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        const double y = hi.filter(mid.filter(lo.filter(in[i])));
        Output::store(out[i], gain * static_cast<float>(y));
    }
}

void ToneEqEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

void ToneEqEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

// NaN or infinite input, or a setting far outside its range, leaves a band's history
// non-finite, which it never leaves by itself: the bands then start again from silence.
void ToneEqEffect::clearLostState() {
    if (midBand.holdsFiniteState() && loBand.holdsFiniteState() && hiBand.holdsFiniteState()) return;
    clearBands();
}

void ToneEqEffect::suspend() { clearBands(); }

void ToneEqEffect::clearBands() {
    midBand.clear();
    loBand.clear();
    hiBand.clear();
}

void ToneEqEffect::sampleRateChanged() {
    const float rate = getSampleRate();
    midBand.setSampleRate(rate);
    loBand.setSampleRate(rate);
    hiBand.setSampleRate(rate);
}
