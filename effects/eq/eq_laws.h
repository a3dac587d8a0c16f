// The parameter laws the equalisers share, from a normalised value v (0 to 1) to
// the physical value each stores as a float. The arithmetic runs in double and
// rounds once, where the value is stored.
#pragma once

#include <cmath>

#include "effects/eq/eq_band.h"

// Peaking centre: 100 to 8000 Hz on a cubic law.
inline float peakingCentreHz(float v) {
    const double x = v;
    return static_cast<float>(100.0 + 7900.0 * x * x * x);
}

// Peaking width: 0.1 to 4.0 octaves.
inline float peakingWidthOct(float v) { return static_cast<float>(3.9 * v + 0.1); }

// Band gain: −15 to +15 dB.
inline float gainDbOf(float v) { return static_cast<float>(30.0 * v - 15.0); }

// Master: linear gain 0 to 2 (−∞ to +6.02 dB).
inline float masterGainOf(float v) { return static_cast<float>(2.0 * v); }

// The dead zone around 0 dB: a gain smaller than 0.4 dB in magnitude switches its
// band off and counts as exactly 0; any other gain switches it on.
inline bool inDeadZone(float gainDb) { return std::fabs(gainDb) < 0.4; }
inline float deadZoned(float gainDb) { return inDeadZone(gainDb) ? 0.0f : gainDb; }

// Switches the band as the dead zone says and answers the gain to store.
inline float gainWithDeadZone(float gainDb, EqBand& band) {
    band.setBypassed(inDeadZone(gainDb));
    return deadZoned(gainDb);
}

// The gain a band's display shows for a normalised value.
inline float deadZonedGainDbOf(float v) { return deadZoned(gainDbOf(v)); }

