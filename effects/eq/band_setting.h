// A band's physical setting as an equaliser keeps it, from which the band is designed:
// the gain is the one stored after the dead zone.
#pragma once

#include "effects/eq/eq_band.h"
#include "effects/eq/eq_laws.h"

// A peaking band: centre in Hz, gain in dB, width in octaves.
struct PeakingSetting {
    // The band's three controls, in the order the equalisers number them.
    enum Control : int { kCentre, kGain, kWidth };

    float centreHz = 0.0f;
    float gainDb = 0.0f;
    float widthOct = 0.0f;

    // Sets what a control's normalised value v gives; a gain goes through the dead zone,
    // which switches the band on or off.
    void apply(int control, float v, EqBand& band) {
        switch (control) {
            case kCentre: centreHz = peakingCentreHz(v); break;
            case kGain: gainDb = gainWithDeadZone(gainDbOf(v), band); break;
            case kWidth: widthOct = peakingWidthOct(v); break;
            default: break;
        }
    }

    void designInto(EqBand& band) const { band.designPeaking(centreHz, gainDb, widthOct); }
};

// A shelf: corner in Hz, gain in dB, slope S (0 to 1).
struct ShelfSetting {
    float cornerHz = 0.0f;
    float gainDb = 0.0f;
    float slope = 0.0f;
};
