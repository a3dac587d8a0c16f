// ToneEqEffect: mono three-band tone control. A low shelf at 80 Hz, one peaking
// band and a high shelf at 10000 Hz in series, then a master gain; all its work
// is done in processReplacing.
//
//   Mid      centre 100 to 8000 Hz (cubic), gain −15 to +15 dB, width 0.1 to 4 octaves
//   Lo, Hi   shelf gains −15 to +15 dB; both shelves have the fixed slope 0.95
//   Master   linear gain 0 to 2 (−∞ to +6.02 dB)
//
// A gain within 0.4 dB of zero switches its band off. State: each band's last two
// inputs and outputs, which run on across blocks and parameter and program
// changes; suspend zeroes them, and so does a block that leaves any of them
// non-finite.
#pragma once

#include <cstdint>

#include "effects/eq/band_setting.h"
#include "effects/eq/eq_effect.h"
#include "effects/toneeq/tone_eq_program.h"

class ToneEqEffect : public EqEffect<ToneEqEffect, ToneEqProgram, 3> {
public:
    explicit ToneEqEffect(audioMasterCallback host);

    void applyParameter(std::int32_t index, float value) override;

    // Redesigns the peaking band from its physical fields.
    virtual void updateMidBand();

private:
    // The bands in member order; they run low shelf, Mid, high shelf.
    enum Band : std::size_t { kMidBand, kLoBand, kHiBand };

    friend EqEffect;
    template <typename Output>
    void filterBlock(const float* in, float* out, std::int32_t sampleFrames);

    PeakingSetting mid;
};
