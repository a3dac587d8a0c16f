/*
 * Turns parameter changes into band designs or a master gain, and filters blocks with the results.
 * applyParameter designs each shelf straight from its one value, while the Mid controls pass
 * through mid, from which updateMidBand designs the whole peaking band. filterBlock then works
 * from the bands and masterGain alone, with no design work per sample.
 */
#include "effects/toneeq/tone_eq_effect.h"

#include "effects/eq/eq_laws.h"

namespace {

constexpr float kLowShelfHz = 80.0f;
constexpr float kHighShelfHz = 10000.0f;
// The fixed slope 0.95 enters both shelves as the float nearest to 1 / 0.95.
constexpr float kShelfSlopeFactor = 1.0526316f;

}  // namespace

ToneEqEffect::ToneEqEffect(audioMasterCallback host)
    : EqEffect(host, fourCharCode("Kq1j"), kToneEqParameters, kToneEqPushOrder, kToneEqFactoryProgram) {
    setProgram(0);
}

// The peaking band's controls are numbered as PeakingSetting numbers them.
static_assert(kToneMidGain - kToneMidFreq == PeakingSetting::kGain &&
              kToneMidWidth - kToneMidFreq == PeakingSetting::kWidth);

void ToneEqEffect::applyParameter(std::int32_t index, float value) {
    switch (index) {
        case kToneMidFreq:
        case kToneMidGain:
        case kToneMidWidth:
            // The subtraction gives PeakingSetting's own numbering: kToneMidWidth, index 2, less
            // kToneMidFreq, 0, arrives as 2.
            mid.apply(index - kToneMidFreq, value, bands[kMidBand]);
            updateMidBand();
            break;
        case kToneLoGain:
            bands[kLoBand].designLowShelf(kLowShelfHz, gainWithDeadZone(gainDbOf(value), bands[kLoBand]),
                                          ShelfSlope::byReciprocal(kShelfSlopeFactor));
            break;
        case kToneHiGain:
            bands[kHiBand].designHighShelf(kHighShelfHz, gainWithDeadZone(gainDbOf(value), bands[kHiBand]),
                                           ShelfSlope::byReciprocal(kShelfSlopeFactor));
            break;
        case kToneMaster: masterGain = masterGainOf(value); break;
        default: break;
    }
}

void ToneEqEffect::updateMidBand() { mid.designInto(bands[kMidBand]); }

// Low shelf, peaking band, high shelf.
template <typename Output>
void ToneEqEffect::filterBlock(const float* in, float* out, std::int32_t sampleFrames) {
    // Read once, so one gain holds for the whole call.
    const float gain = masterGain;
    EqBand::Runner loShelf(bands[kLoBand]);
    EqBand::Runner peak(bands[kMidBand]);
    EqBand::Runner hiShelf(bands[kHiBand]);
    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        const double y = hiShelf.filter(peak.filter(loShelf.filter(in[i])));
        // The cascade's double result is narrowed before the gain, so the product is single
        // precision: y = 0.25 at gain 2 hands 0.5 to the store.
        Output::store(out[i], gain * static_cast<float>(y));
    }
}
