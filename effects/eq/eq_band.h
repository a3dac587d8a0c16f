// EqBand: one second-order equaliser section (direct form I) with its own bypass,
// shared by the parametric, graphic and tone equalisers.
//
//   designPeaking    centre frequency in Hz, gain in dB, width in octaves
//   designLowShelf   corner frequency in Hz, gain in dB, slope S (0 to 1)
//   designHighShelf  corner frequency in Hz, gain in dB, slope S (0 to 1)
//
// A design replaces the coefficients only: bypass and the state run on. A requested
// frequency above the sample rate itself is replaced by 0.45 × the sample rate.
// State: the last two inputs and outputs, which clear() zeroes. While bypassed,
// filter() returns its input and leaves the state untouched.
#pragma once

#include <cmath>

#include "dsp/op_audio_part.h"

// How a shelf design takes its slope S into the term (A² + 1) / S: divided by the
// slope itself, or, for a fixed slope, multiplied by the float nearest to 1 / S.
class ShelfSlope {
public:
    // A slope of 0 has no shelf design, and slopes close to it put a pole so near
    // the unit circle that the float coefficients turn unstable; anything below
    // this smallest usable slope is designed with it.
    static constexpr float kSmallestUsable = 0.001f;

    static ShelfSlope of(float slope) { return ShelfSlope(slope < kSmallestUsable ? kSmallestUsable : slope, false); }
    static ShelfSlope byReciprocal(float reciprocal) { return ShelfSlope(reciprocal, true); }

    // (amplitudeSquared + 1) / S
    double appliedTo(double amplitudeSquaredPlusOne) const {
        return multiplies ? amplitudeSquaredPlusOne * value : amplitudeSquaredPlusOne / value;
    }

private:
    ShelfSlope(float v, bool multiply) : value(v), multiplies(multiply) {}
    double value;
    bool multiplies;
};

class EqBand : public OpAudioPart {
public:
    EqBand();

    void clear() override;

    void designPeaking(float hz, float gainDb, float widthOct);
    void designLowShelf(float hz, float gainDb, ShelfSlope slope);
    void designHighShelf(float hz, float gainDb, ShelfSlope slope);

    void setBypassed(bool state) { bypass = state ? -1 : 0; }

    float filter(float x) {
        if (bypass != 0) return x;
        // Each feed-forward term is paired with its feedback term: at 0 dB the pairs
        // cancel exactly, so a flat band passes its input bit for bit.
        float y = static_cast<float>(static_cast<double>(b0) * x +
                                     (static_cast<double>(b1) * x1 - static_cast<double>(a1) * y1) +
                                     (static_cast<double>(b2) * x2 - static_cast<double>(a2) * y2));
        y = flushedToZero(y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        lastOutput = y;
        return y;
    }

private:
    struct Coefficients {
        double b0, b1, b2, a0, a1, a2;
    };

    // Keeps denormal numbers out of the feedback state.
    static float flushedToZero(float value) { return std::fabs(value) < 1e-8 ? 0.0f : value; }

    // The frequency guard shared by the designs, then w = 2π f / fs.
    double angularFrequency(float hz);
    // Divides by the unnormalised a0 and stores every coefficient as a float;
    // a section whose poles would not lie inside the unit circle becomes the
    // plain gain the design tends to there.
    void storeNormalisedOrFlat(const Coefficients& c, double flatGain);

    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float a0 = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float lastOutput = 0.0f;
};
