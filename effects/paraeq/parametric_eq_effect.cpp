/*
 * Turns parameter values into physical settings, redesigns the band concerned, and filters blocks
 * through the four bands in series. applyParameter stores the setting first and then calls that
 * band's update method, which designs from all the band's stored fields. filterBlock works from
 * the designed bands and the master gain, not from the settings.
 */
#include "effects/paraeq/parametric_eq_effect.h"

#include "effects/eq/eq_laws.h"

ParametricEqEffect::ParametricEqEffect(audioMasterCallback host)
    : EqEffect(host, fourCharCode("Kq1g"), kParametricEqParameters, kParametricEqPushOrder,
               kParametricEqFactoryProgram) {
    setProgram(0);
}

// Each peaking band's controls are numbered as PeakingSetting numbers them.
static_assert(kParaMidGain - kParaMidFreq == PeakingSetting::kGain &&
              kParaMidWidth - kParaMidFreq == PeakingSetting::kWidth);
static_assert(kParaMid2Gain - kParaMid2Freq == PeakingSetting::kGain &&
              kParaMid2Width - kParaMid2Freq == PeakingSetting::kWidth);

void ParametricEqEffect::applyParameter(std::int32_t index, float value) {
    switch (index) {
        case kParaMidFreq:
        case kParaMidGain:
        case kParaMidWidth:
            // Subtracting the band's first index gives the control number within the band: for
            // Mid2, the width's index 5 less 3 gives 2.
            mid.apply(index - kParaMidFreq, value, bands[kMidBand]);
            updateMidBand();
            break;
        case kParaMid2Freq:
        case kParaMid2Gain:
        case kParaMid2Width:
            mid2.apply(index - kParaMid2Freq, value, bands[kMid2Band]);
            updateMid2Band();
            break;
        // The gain is stored before the redesign reads it. Each of the three Lo controls redesigns
        // the shelf from all three fields, so they may arrive in any order and the last one leaves
        // the complete design.
        case kParaLoGain: lo.gainDb = gainWithDeadZone(gainDbOf(value), bands[kLoBand]); updateLoBand(); break;
        // A value of 0.5 gives 50 + 150 × 0.25 = 87.5 Hz.
        case kParaLoFreq: lo.cornerHz = lowShelfCornerHz(value); updateLoBand(); break;
        // Kept as the normalised value; ShelfSlope::of converts it at each redesign.
        case kParaLoSlope: lo.slope = value; updateLoBand(); break;
        case kParaHiGain: hi.gainDb = gainWithDeadZone(gainDbOf(value), bands[kHiBand]); updateHiBand(); break;
        case kParaHiFreq: hi.cornerHz = highShelfCornerHz(value); updateHiBand(); break;
        case kParaHiSlope: hi.slope = value; updateHiBand(); break;
        case kParaMaster: masterGain = masterGainOf(value); break;
        // An unknown index changes nothing.
        default: break;
    }
}

void ParametricEqEffect::updateMidBand() { mid.designInto(bands[kMidBand]); }
void ParametricEqEffect::updateMid2Band() { mid2.designInto(bands[kMid2Band]); }
void ParametricEqEffect::updateLoBand() {
    bands[kLoBand].designLowShelf(lo.cornerHz, lo.gainDb, ShelfSlope::of(lo.slope));
}
void ParametricEqEffect::updateHiBand() {
    bands[kHiBand].designHighShelf(hi.cornerHz, hi.gainDb, ShelfSlope::of(hi.slope));
}

template <typename Output>
void ParametricEqEffect::filterBlock(const float* in, float* out, std::int32_t sampleFrames) {
    // Read once, so the whole block uses one master gain.
    const float gain = masterGain;
    EqBand::Runner loShelf(bands[kLoBand]);
    EqBand::Runner peak(bands[kMidBand]);
    EqBand::Runner peak2(bands[kMid2Band]);
    EqBand::Runner hiShelf(bands[kHiBand]);
    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        // The innermost call runs first: low shelf, Mid, Mid2, high shelf, which is not the order
        // of the Band enum.
        const double y = hiShelf.filter(peak2.filter(peak.filter(loShelf.filter(in[i]))));
        // The sum is narrowed to float before the gain, as in the graphic equaliser's cascade.
        Output::store(out[i], gain * static_cast<float>(y));
    }
}
