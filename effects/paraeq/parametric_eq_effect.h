// ParametricEqEffect: mono four-band parametric equaliser. A low shelf, two
// peaking bands and a high shelf in series, then a master gain; all its work is
// done in processReplacing.
//
//   Mid, Mid2   centre 100 to 8000 Hz (cubic), gain −15 to +15 dB, width 0.1 to 4 octaves
//   Lo          gain −15 to +15 dB, corner 50 to 200 Hz (square law), slope 0 to 1
//   Hi          gain −15 to +15 dB, corner 8000 to 16000 Hz (square law), slope 0 to 1
//   Master      linear gain 0 to 2 (−∞ to +6.02 dB)
//
// A gain within 0.4 dB of zero switches its band off. State: each band's last two
// inputs and outputs, which run on across blocks and parameter and program
// changes; suspend zeroes them, and so does a block that leaves any of them
// non-finite.
#pragma once

#include <cstdint>

#include "effects/eq/band_setting.h"
#include "effects/eq/eq_effect.h"
#include "effects/paraeq/parametric_eq_parameters.h"
#include "effects/paraeq/parametric_eq_program.h"

class ParametricEqEffect : public EqEffect<ParametricEqEffect, ParametricEqProgram, 4> {
public:
    explicit ParametricEqEffect(audioMasterCallback host);

    void applyParameter(std::int32_t index, float value) override;

    // Each redesigns its band from the physical fields.
    virtual void updateMidBand();
    virtual void updateMid2Band();
    virtual void updateLoBand();
    virtual void updateHiBand();

private:
    // The bands in member order; they run low shelf, Mid, Mid2, high shelf.
    enum Band : std::size_t { kMidBand, kMid2Band, kLoBand, kHiBand };

    friend EqEffect;
    template <typename Output>
    void filterBlock(const float* in, float* out, std::int32_t sampleFrames);

    PeakingSetting mid;
    PeakingSetting mid2;
    ShelfSetting lo;
    ShelfSetting hi;
};
