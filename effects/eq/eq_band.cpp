#include "effects/eq/eq_band.h"

#include <numbers>

namespace {

// 10^(gain / 40), the amplitude A of the designs, rounded to a float before use.
double amplitudeOf(double gainDb) { return static_cast<float>(std::pow(10.0, gainDb / 40.0)); }

}  // namespace

EqBand::EqBand() { bypass = 0; }

void EqBand::clear() {
    x1 = 0.0f;
    x2 = 0.0f;
    y1 = 0.0f;
    y2 = 0.0f;
}

double EqBand::angularFrequency(float hz) {
    const float fs = getSampleRate();
    // The test is against the sample rate itself: a frequency between half the
    // rate and the rate is used as it is.
    const float f = fs < hz ? static_cast<float>(0.45 * fs) : hz;
    return 2.0 * std::numbers::pi * f / fs;
}

void EqBand::designPeaking(float hz, float gainDb, float widthOct) {
    const double w = angularFrequency(hz);
    const double c = std::cos(w);
    const double s = std::sin(w);
    const double a = amplitudeOf(gainDb);
    const double alpha = s * std::sinh(std::numbers::ln2 / 2.0 * widthOct * w / s);
    // A wide band centred near half the sample rate (or near the rate itself)
    // spreads over the whole spectrum: as alpha grows without bound the section
    // tends to the plain gain A². A centre that is a vanishing fraction of the rate
    // shrinks to nothing, alpha to 0 and the section to unity.
    storeNormalisedOrFlat({1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a},
                          alpha > 1.0 ? a * a : 1.0);
}

// For a corner between half the sample rate and the rate, sin w is negative; the
// shelves take its magnitude. That is the same magnitude response with the poles
// inside the unit circle, where a negative sine would put them outside it.
void EqBand::designLowShelf(float hz, float gainDb, ShelfSlope slope) {
    const double w = angularFrequency(hz);
    const double c = std::cos(w);
    const double s = std::fabs(std::sin(w));
    const double a = amplitudeOf(gainDb);
    const double beta = s * std::sqrt(slope.appliedTo(a * a + 1.0) - (a - 1.0) * (a - 1.0));
    // A corner at half the sample rate lifts everything by the shelf gain A²; one
    // at the rate itself mirrors to 0 Hz and lifts nothing.
    storeNormalisedOrFlat({a * ((a + 1.0) - (a - 1.0) * c + beta), 2.0 * a * ((a - 1.0) - (a + 1.0) * c),
                           a * ((a + 1.0) - (a - 1.0) * c - beta), (a + 1.0) + (a - 1.0) * c + beta,
                           -2.0 * ((a - 1.0) + (a + 1.0) * c), (a + 1.0) + (a - 1.0) * c - beta},
                          c < 0.0 ? a * a : 1.0);
}

// Designed from the reciprocal amplitude A′ = 10^(−G / 40); after normalisation
// this is the usual high shelf of amplitude 10^(G / 40): 0 dB low, G dB high.
void EqBand::designHighShelf(float hz, float gainDb, ShelfSlope slope) {
    const double w = angularFrequency(hz);
    const double c = std::cos(w);
    const double s = std::fabs(std::sin(w));
    const double a = amplitudeOf(-static_cast<double>(gainDb));
    const double beta = s * std::sqrt(slope.appliedTo(a * a + 1.0) - (a - 1.0) * (a - 1.0));
    // A corner at half the sample rate lifts nothing; one at the rate itself
    // mirrors to 0 Hz and lifts everything by the shelf gain 1 / A′².
    storeNormalisedOrFlat({(a + 1.0) - (a - 1.0) * c + beta, 2.0 * ((a - 1.0) - (a + 1.0) * c),
                           (a + 1.0) - (a - 1.0) * c - beta, a * ((a + 1.0) + (a - 1.0) * c + beta),
                           -2.0 * a * ((a - 1.0) + (a + 1.0) * c), a * ((a + 1.0) + (a - 1.0) * c - beta)},
                          c < 0.0 ? 1.0 : 1.0 / (a * a));
}

void EqBand::storeNormalisedOrFlat(const Coefficients& c, double flatGain) {
    b0 = static_cast<float>(c.b0 / c.a0);
    b1 = static_cast<float>(c.b1 / c.a0);
    b2 = static_cast<float>(c.b2 / c.a0);
    a1 = static_cast<float>(c.a1 / c.a0);
    a2 = static_cast<float>(c.a2 / c.a0);
    a0 = 1.0f;
    // Where the design degenerates, its poles land on the unit circle over zeros
    // that cancel them: the section would ring on its rounding errors forever.
    // Its response there is flat, so the section becomes that plain gain.
    const bool decays = std::fabs(a2) < 1.0f && std::fabs(a1) < 1.0f + a2;
    if (!decays) {
        b0 = static_cast<float>(flatGain);
        b1 = 0.0f;
        b2 = 0.0f;
        a1 = 0.0f;
        a2 = 0.0f;
    }
}
