// The static transfer curve (output level against input level for steady
// tones) and the gain over time for a level step, with attack and release.
#include <algorithm>
#include <cmath>

#include "host/plot/chart.h"
#include "host/plot/view_drawing.h"

namespace plot {
namespace {

constexpr Colour kPeakColour{0.12, 0.42, 0.75};
constexpr Colour kRmsColour{0.90, 0.40, 0.05};

std::string decibelText(double db) { return fixedText(db, 1) + " dB"; }
// One decimal is kept below 0.1 s, where it still matters: 0.0125 s reads "12.5 ms", while 0.25 s
// reads "250 ms".
std::string millisecondsText(double seconds) { return fixedText(1000.0 * seconds, seconds < 0.1 ? 1 : 0) + " ms"; }

void drawStaticCurve(Canvas& canvas, Rect cell, const DynamicsMeasurement& measured) {
    const auto& curve = measured.curve;
    // The ends of the axis are the first and last points, so the curve has to be ordered by rising
    // input. Without points, fixed ends still give the chart a valid range.
    const double lowest = curve.empty() ? -80.0 : curve.front().inputDb;
    const double highest = curve.empty() ? 10.0 : curve.back().inputDb;
    double top = highest;
    for (const auto& p : curve) {
        // Rounds the louder of the two readings up to the next 10 dB, so 12.3 becomes 20. The 1e-6
        // stops a rounding error just above a multiple of ten from adding another 10 dB.
        top = std::max(top, 10.0 * std::ceil(std::max(p.outputPeakDb, p.outputRmsDb) / 10.0 - 1e-6));
    }
    // Limits the axis to 60 dB above the highest input, so that an extreme or infinite output
    // level cannot flatten the rest of the curve.
    top = std::min(top, highest + 60.0);
    Chart chart(canvas, cell, {lowest, highest, "input level (dBFS)"}, {lowest, top, "output level (dBFS)"},
                "Static curve (steady 1 kHz tones)");
    // The diagonal where output equals input: points above it were amplified, points below it
    // attenuated.
    chart.curve({lowest, top}, {lowest, top}, kMarker, 1.0, true);
    std::vector<double> in, peak, level;
    for (const auto& p : curve) {
        in.push_back(p.inputDb);
        peak.push_back(p.outputPeakDb);
        level.push_back(p.outputRmsDb);
    }
    chart.curve(in, level, kRmsColour, 2.0);
    chart.curve(in, peak, kPeakColour, 2.0, true);
    if (measured.thresholdDb) {
        chart.verticalMarker(*measured.thresholdDb, kMarker, "threshold " + decibelText(*measured.thresholdDb));
    }
    chart.legend({{"RMS (as a sine's level)", kRmsColour}, {"peak", kPeakColour, true}, {"unchanged", kMarker, true}});
}

void drawStepGain(Canvas& canvas, Rect cell, const DynamicsMeasurement& measured) {
    const StepGain& gain = measured.step;
    // These starting values keep 0 dB on the axis whatever the gains are. With a lowest gain of
    // −7.4 dB the axis begins at −8 − 3 = −11 dB.
    double low = -1.0, high = 1.0;
    for (double g : gain.gainDb) {
        low = std::min(low, std::floor(g) - 3.0);
        high = std::max(high, std::ceil(g) + 1.0);
    }
    const double start = -0.25;
    const double end = gain.seconds.empty() ? 1.0 : gain.seconds.back();
    const auto timeText = [](const std::optional<double>& seconds) {
        return seconds ? millisecondsText(*seconds) : std::string("no change");
    };
    Chart chart(canvas, cell,
                {start, end,
                 "time (s) from the rise " + decibelText(gain.step.lowDb) + " \xE2\x86\x92 " +
                     decibelText(gain.step.highDb) + "; fall at " + fixedText(gain.step.highSeconds, 2) + " s"},
                {std::max(low, -120.0), high, "gain (dB)"},
                "Level step: attack " + timeText(gain.attackSeconds) + ", release " + timeText(gain.releaseSeconds));
    chart.verticalMarker(0.0, kMarker);
    chart.verticalMarker(gain.step.highSeconds, kMarker);
    chart.curve(gain.seconds, gain.gainDb, kPeakColour, 2.0);
}

}  // namespace

std::vector<ChartRow> dynamicsRows(const DynamicsMeasurement& measured) {
    // Both drawings go into one row, side by side. They hold a reference to the measurement, which
    // must therefore outlive the returned rows.
    return {{[&measured](Canvas& canvas, Rect cell) { drawStaticCurve(canvas, cell, measured); },
             [&measured](Canvas& canvas, Rect cell) { drawStepGain(canvas, cell, measured); }}};
}

}  // namespace plot
