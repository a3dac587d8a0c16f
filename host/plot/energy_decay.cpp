/*
 * Turns an impulse response into a curve of the energy still to come and reads the 60 dB decay
 * time from it. energyDecay sums the squared samples from the end backwards, starting from an
 * estimate of what a cut response has lost. decayFit lays a line through part of that curve, and
 * decayTime takes the −60 dB point from the curve itself or, failing that, from the line. If the
 * lost energy cannot be estimated, endKnown is false and both return nothing.
 */
#include "host/plot/energy_decay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/plot/levels.h"

namespace plot {
namespace {

struct Line {
    double slope;
    double intercept;
};

// Least-squares line through the points (x[i], y[i]).
std::optional<Line> fitLine(const std::vector<double>& x, const std::vector<double>& y) {
    const auto n = static_cast<double>(x.size());
    if (x.size() < 2) return std::nullopt;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // Zero when all x are equal, where no slope exists and the division below would fail. For the
    // points (0, 0) and (1, −60) it is 2·1 − 1 = 1, which gives slope −60 and intercept 0.
    const double spread = n * sxx - sx * sx;
    if (spread <= 0.0) return std::nullopt;
    const double slope = (n * sxy - sx * sy) / spread;
    return Line{slope, (sy - slope * sx) / n};
}

// The energy after the cut of a response that still sounds there: the decay of
// the last half in 50 ms frames, continued for ever. Negative when the
// response does not decay.
double energyAfterCut(const std::vector<float>& response, double sampleRate) {
    // 2400 samples at 48 kHz. At least one, or the loop below would never advance.
    const auto frame = std::max<std::size_t>(static_cast<std::size_t>(sampleRate * 0.05), 1);
    std::vector<double> seconds, levels;
    for (std::size_t start = response.size() / 2; start + frame <= response.size(); start += frame) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + frame; ++i) sum += static_cast<double>(response[i]) * response[i];
        // A silent frame has no logarithm, so it is left out of the fit.
        if (sum <= 0.0) continue;
        // The level is an average over the frame, so it is placed at the frame's middle.
        seconds.push_back((static_cast<double>(start) + 0.5 * static_cast<double>(frame)) / sampleRate);
        levels.push_back(10.0 * std::log10(sum / static_cast<double>(frame)));
    }
    const auto line = fitLine(seconds, levels);
    // A level or rising line would hold endless energy, so −1 tells energyDecay that the end is
    // unknown.
    if (!line || line->slope >= 0.0) return -1.0;
    const double endSeconds = static_cast<double>(response.size()) / sampleRate;
    // The line's power per sample at the cut. With 1e-6 there, −60 dB/s and 48 kHz, the energy
    // returned is about 0.0035.
    const double powerAtEnd = std::pow(10.0, (line->intercept + line->slope * endSeconds) / 10.0);
    // ∫ p·10^(slope·t/10) dt over t ≥ 0, in samples.
    return powerAtEnd * sampleRate * 10.0 / (-line->slope * std::numbers::ln10);
}

// The first sample at or below a level, as a fractional index; nothing when the
// curve stays above it.
std::optional<double> crossing(const std::vector<float>& decibels, double level) {
    for (std::size_t i = 0; i < decibels.size(); ++i) {
        if (decibels[i] > level) continue;
        if (i == 0) return 0.0;
        const double before = decibels[i - 1], after = decibels[i];
        // Interpolates between the two samples: −59 and −61 around −60 give i − 1 + 0.5. The
        // difference cannot be zero, because the sample before is above the level and this one is
        // not.
        return static_cast<double>(i - 1) + (before - level) / (before - after);
    }
    return std::nullopt;
}

constexpr double kFitFromDb = -5.0;
constexpr double kFitToDb = -35.0;
constexpr double kShallowestFitToDb = -15.0;
constexpr std::size_t kFitPoints = 4000;

}  // namespace

DecayCurve energyDecay(const std::vector<float>& impulseResponse, double sampleRate, bool cut) {
    DecayCurve curve;
    curve.sampleRate = sampleRate;
    double after = 0.0;
    if (cut) {
        after = energyAfterCut(impulseResponse, sampleRate);
        curve.endKnown = after >= 0.0;
        after = std::max(after, 0.0);
    }
    std::vector<double> remaining(impulseResponse.size());
    double sum = after;
    // The test comes before the decrement, so the unsigned index reaches 0 without wrapping and an
    // empty response skips the loop.
    for (std::size_t i = impulseResponse.size(); i-- > 0;) {
        sum += static_cast<double>(impulseResponse[i]) * impulseResponse[i];
        remaining[i] = sum;
    }
    const double total = remaining.empty() ? 0.0 : remaining.front();
    // Written as a negation so that a NaN total also returns a curve without levels.
    if (!(total > 0.0)) return curve;
    curve.decibels.reserve(remaining.size());
    for (double r : remaining) curve.decibels.push_back(static_cast<float>(powerDb(r / total)));
    return curve;
}

std::optional<DecayFit> decayFit(const DecayCurve& curve) {
    if (!curve.endKnown || curve.decibels.empty()) return std::nullopt;
    const double lowest = *std::min_element(curve.decibels.begin(), curve.decibels.end());
    // A curve that bottoms out at −22 dB is fitted down to −22; one that stops at −12 is too
    // shallow and gives no fit.
    const double toDb = std::max(kFitToDb, lowest);
    if (toDb > kShallowestFitToDb) return std::nullopt;
    const auto from = crossing(curve.decibels, kFitFromDb);
    const auto to = crossing(curve.decibels, toDb);
    if (!from || !to) return std::nullopt;
    // Rounding up here and down below keeps just the samples between the crossings: 99.4 and 500.7
    // give 100 to 500.
    const auto first = static_cast<std::size_t>(std::ceil(*from));
    const auto last = std::min(static_cast<std::size_t>(*to), curve.decibels.size() - 1);
    // Thins long stretches: 96000 samples are read in steps of 24. The inner min prevents an
    // unsigned wrap when both crossings fall between the same two samples and first exceeds last;
    // the loop then adds no points and the fit fails.
    const std::size_t step = std::max<std::size_t>((last - std::min(first, last)) / kFitPoints, 1);
    std::vector<double> seconds, levels;
    for (std::size_t i = first; i <= last; i += step) {
        seconds.push_back(static_cast<double>(i) / curve.sampleRate);
        levels.push_back(curve.decibels[i]);
    }
    const auto line = fitLine(seconds, levels);
    if (!line || line->slope >= 0.0) return std::nullopt;
    return DecayFit{kFitFromDb, toDb, *from / curve.sampleRate, *to / curve.sampleRate, line->slope, line->intercept};
}

std::optional<DecayTime> decayTime(const DecayCurve& curve) {
    if (!curve.endKnown) return std::nullopt;
    auto fit = decayFit(curve);
    if (const auto down = crossing(curve.decibels, -60.0)) return DecayTime{*down / curve.sampleRate, false, fit};
    if (!fit) return std::nullopt;
    // Solves intercept + slope · t = −60 for t: with −2 dB and −29 dB/s that is 2 s.
    return DecayTime{(-60.0 - fit->interceptDb) / fit->slopeDbPerSecond, true, fit};
}

}  // namespace plot
