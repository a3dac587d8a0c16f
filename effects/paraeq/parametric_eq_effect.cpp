#include "effects/paraeq/parametric_eq_effect.h"

#include "effects/eq/eq_laws.h"
#include "framework/output_mode.h"

ParametricEqEffect::ParametricEqEffect(audioMasterCallback host)
    : DeclaredEffect(host, kProgramCount, kParametricEqParameters, kParametricEqPushOrder,
                     kParametricEqFactoryProgram, FrameworkBuild::first) {
    setNumInputs(1);
    setNumOutputs(1);
    setUniqueId(fourCharCode("Kq1g"));
    setCanReplacing(true);
    setCanMono(true);
    setProgram(0);
}

ParametricEqEffect::~ParametricEqEffect() = default;

void ParametricEqEffect::applyParameter(std::int32_t index, float value) {
    switch (index) {
        case kParaMidFreq: midFreqHz = peakingCentreHz(value); updateMidBand(); break;
        case kParaMidGain: midGainDb = gainWithDeadZone(gainDbOf(value), midBand); updateMidBand(); break;
        case kParaMidWidth: midWidthOct = peakingWidthOct(value); updateMidBand(); break;
        case kParaMid2Freq: mid2FreqHz = peakingCentreHz(value); updateMid2Band(); break;
        case kParaMid2Gain: mid2GainDb = gainWithDeadZone(gainDbOf(value), mid2Band); updateMid2Band(); break;
        case kParaMid2Width: mid2WidthOct = peakingWidthOct(value); updateMid2Band(); break;
        case kParaLoGain: loGainDb = gainWithDeadZone(gainDbOf(value), loBand); updateLoBand(); break;
        case kParaLoFreq: loFreqHz = lowShelfCornerHz(value); updateLoBand(); break;
        case kParaLoSlope: loSlope = value; updateLoBand(); break;
        case kParaHiGain: hiGainDb = gainWithDeadZone(gainDbOf(value), hiBand); updateHiBand(); break;
        case kParaHiFreq: hiFreqHz = highShelfCornerHz(value); updateHiBand(); break;
        case kParaHiSlope: hiSlope = value; updateHiBand(); break;
        case kParaMaster: masterGain = masterGainOf(value); break;
        default: break;
    }
}

void ParametricEqEffect::updateMidBand() { midBand.designPeaking(midFreqHz, midGainDb, midWidthOct); }
void ParametricEqEffect::updateMid2Band() { mid2Band.designPeaking(mid2FreqHz, mid2GainDb, mid2WidthOct); }
void ParametricEqEffect::updateLoBand() { loBand.designLowShelf(loFreqHz, loGainDb, ShelfSlope::of(loSlope)); }
void ParametricEqEffect::updateHiBand() { hiBand.designHighShelf(hiFreqHz, hiGainDb, ShelfSlope::of(hiSlope)); }

template <typename Output>
void ParametricEqEffect::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const float* in = inputs[0];
    float* out = outputs[0];
    const float gain = masterGain;
    EqBand::Runner lo(loBand);
    EqBand::Runner mid(midBand);
    EqBand::Runner mid2(mid2Band);
    EqBand::Runner hi(hiBand);
    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        const double y = hi.filter(mid2.filter(mid.filter(lo.filter(in[i]))));
        Output::store(out[i], gain * static_cast<float>(y));
    }
}

void ParametricEqEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

void ParametricEqEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
    clearLostState();
}

// NaN or infinite input, or a setting far outside its range, leaves a band's history
// non-finite, which it never leaves by itself: the bands then start again from silence.
void ParametricEqEffect::clearLostState() {
    if (midBand.holdsFiniteState() && mid2Band.holdsFiniteState() && loBand.holdsFiniteState() &&
        hiBand.holdsFiniteState())
        return;
    clearBands();
}

void ParametricEqEffect::suspend() { clearBands(); }

void ParametricEqEffect::clearBands() {
    midBand.clear();
    mid2Band.clear();
    loBand.clear();
    hiBand.clear();
}

void ParametricEqEffect::sampleRateChanged() {
    const float rate = getSampleRate();
    midBand.setSampleRate(rate);
    mid2Band.setSampleRate(rate);
    loBand.setSampleRate(rate);
    hiBand.setSampleRate(rate);
}
