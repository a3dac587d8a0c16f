// EqBand: one second-order equaliser section (direct form I) with its own bypass,
// shared by the parametric, graphic and tone equalisers.
//
//   designPeaking    centre frequency in Hz, gain in dB, width in octaves
//   designLowShelf   corner frequency in Hz, gain in dB, slope S (0 to 1)
//   designHighShelf  corner frequency in Hz, gain in dB, slope S (0 to 1)
//
// A design replaces the coefficients only: bypass and the state run on. A requested
// frequency above the sample rate itself is replaced by 0.45 × the sample rate.
// State: the last two inputs and outputs, which clear() zeroes. Samples run through
// a Runner; while the band is bypassed, its filter() returns the input and leaves
// the state untouched.
#pragma once

#include <cmath>

#include "dsp/finite_state.h"
#include "dsp/op_audio_part.h"
#include "dsp/silence.h"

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
    bool holdsFiniteState() const { return allFinite(x1, x2, y1, y2); }

    // The band held in locals for one processing call, so that the per-sample
    // loop keeps its coefficients and state in registers rather than re-reading the
    // band after each output store. Samples, coefficients and state are widened to
    // double, which is exact as each is a float; the state goes back into the band
    // when the runner goes out of scope.
    class Runner {
    public:
        explicit Runner(EqBand& section)
            : band(section),
              bypassed(section.bypass != 0),
              b0(section.b0),
              b1(section.b1),
              b2(section.b2),
              a1(section.a1),
              a2(section.a2),
              x1(section.x1),
              x2(section.x2),
              y1(section.y1),
              y2(section.y2) {}
        ~Runner() {
            band.x1 = static_cast<float>(x1);
            band.x2 = static_cast<float>(x2);
            band.y1 = static_cast<float>(y1);
            band.y2 = static_cast<float>(y2);
            if (filtered) band.lastOutput = static_cast<float>(y1);
        }
        Runner(const Runner&) = delete;
        Runner& operator=(const Runner&) = delete;

        // x and the answer are float values.
        double filter(double x) {
            if (bypassed) return x;
            // Each feed-forward term is paired with its feedback term: at 0 dB the pairs
            // cancel exactly, so a flat band passes its input bit for bit.
            const double y = flushedToZero(static_cast<float>(b0 * x + (b1 * x1 - a1 * y1) + (b2 * x2 - a2 * y2)));
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            filtered = true;
            return y;
        }

    private:
        EqBand& band;
        const bool bypassed;
        const double b0, b1, b2, a1, a2;
        double x1, x2, y1, y2;
        bool filtered = false;
    };

private:
    struct Coefficients {
        double b0, b1, b2, a0, a1, a2;
    };

    // Keeps denormal numbers out of the feedback state.
    static float flushedToZero(float value) { return isSilent(value) ? 0.0f : value; }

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
