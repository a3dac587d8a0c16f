// The energy decay curve of an impulse response (Schroeder's backward
// integration: the energy still to come after each moment, relative to the
// whole) and the time it takes to fall 60 dB.
#pragma once

#include <optional>
#include <vector>

namespace plot {

struct DecayCurve {
    double sampleRate = 0.0;
    std::vector<float> decibels;  // per sample; 0 dB at the start, falling; none for a silent response
    // False when a response that was cut off did not decay towards its end,
    // so the energy after the cut is unknown and the curve's end means nothing.
    bool endKnown = true;
};

// For a response that was cut while still sounding, the energy after the cut
// is estimated from how the last half of the response decays, so the curve
// does not plunge at the cut.
DecayCurve energyDecay(const std::vector<float>& impulseResponse, double sampleRate, bool cut);

// A straight line through the curve between two levels, in dB over seconds.
struct DecayFit {
    double fromDb, toDb;  // the levels fitted between (−5 and −35 where reached)
    double fromSeconds, toSeconds;
    double slopeDbPerSecond;  // negative
    double interceptDb;       // the line's level at 0 s

    double secondsPer60Db() const { return -60.0 / slopeDbPerSecond; }
};

struct DecayTime {
    double seconds;     // when the curve is 60 dB down
    bool extrapolated;  // read from the fit because the curve does not reach −60 dB
    std::optional<DecayFit> fit;
};

// The fit runs from −5 dB to −35 dB, or to the curve's lowest level when that
// is above −35 dB (at least to −15 dB). Nothing for a curve that neither
// reaches −60 dB nor can be fitted.
std::optional<DecayFit> decayFit(const DecayCurve& curve);
std::optional<DecayTime> decayTime(const DecayCurve& curve);

}  // namespace plot
