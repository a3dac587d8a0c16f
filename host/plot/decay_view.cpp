// The impulse response of each output over time, and the energy decay curves
// with the time each takes to fall 60 dB.
#include <algorithm>
#include <cmath>

#include "host/plot/chart.h"
#include "host/plot/view_drawing.h"

namespace plot {
namespace {

// Bottom of the decay chart; the curve falls out of sight 30 dB below the −60 dB marker.
constexpr double kLowestDecayDb = -90.0;
constexpr std::size_t kDecayPoints = 5000;

// Narrower charts are titled by their output alone.
constexpr double kFullTitleWidth = 280.0;
// Impulse responses side by side in a row, at most this many.
constexpr std::size_t kResponsesPerRow = 4;

// Long enough to show every output drawn falling 60 dB, short of a long silent end.
double shownSeconds(const DecayMeasurement& measured, const OutputList& outputs) {
    const double whole = static_cast<double>(measured.response.frames()) / measured.response.sampleRate;
    // Written as a negation so that the NaN of an empty response with no sample rate is caught
    // too. The fallback keeps the time axis from having no width.
    if (!(whole > 0.0)) return 0.1;
    double longest = 0.0;
    for (const std::size_t c : outputs) {
        if (c >= measured.times.size()) continue;
        const auto& time = measured.times[c];
        // One output without a decay time is enough to show the whole response, as there is no
        // telling where its interesting part ends.
        if (!time) return whole;
        longest = std::max(longest, time->seconds);
    }
    // A quarter more than the longest decay: 2 s within a 10 s response shows 2.5 s. The lower
    // bound is itself capped at the whole length, because std::clamp needs its bounds in order
    // when a response is shorter than 0.1 s.
    return std::clamp(1.25 * longest, std::min(0.1, whole), whole);
}

std::string secondsText(double seconds) { return fixedText(seconds, seconds < 10.0 ? 2 : 1) + " s"; }

void drawResponse(Canvas& canvas, Rect cell, const DecayMeasurement& measured, std::size_t c, double seconds) {
    const auto& samples = measured.response.channels[c];
    // One more than the samples in the span, so the one at its right edge counts too.
    const auto shown = std::min(samples.size(), static_cast<std::size_t>(seconds * measured.response.sampleRate) + 1);
    double peak = 0.0;
    for (std::size_t i = 0; i < shown; ++i) peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
    // A silent response would give the amplitude axis equal ends and a division by zero, and an
    // infinite one no usable scale; both get −1.05 to 1.05.
    if (!(peak > 0.0) || !std::isfinite(peak)) peak = 1.0;
    const std::string output = outputName(c, measured.response.channels.size());
    Chart chart(canvas, cell, {0.0, seconds, "time (s)"}, {-1.05 * peak, 1.05 * peak, "amplitude"},
                output.empty()                    ? "Impulse response"
                : cell.width >= kFullTitleWidth ? "Impulse response, " + output
                                                  : output);
    chart.horizontalMarker(0.0, kMarker, false);
    // Gets the full response; samples past the shown time fall outside the plot and are skipped
    // there.
    chart.envelope(samples, 1.0 / measured.response.sampleRate, channelColour(c));
}

void drawDecay(Canvas& canvas, Rect cell, const DecayMeasurement& measured, const OutputList& outputs,
               double seconds) {
    Chart chart(canvas, cell, {0.0, seconds, "time (s)"}, {kLowestDecayDb, 0.0, "energy still to come (dB)"},
                "Energy decay (backward-integrated impulse response)");
    chart.horizontalMarker(-60.0, kMarker);
    std::vector<std::string> lines;
    std::vector<LegendEntry> legend;
    const std::size_t count = measured.curves.size();
    for (const std::size_t c : outputs) {
        if (c >= count) continue;
        const DecayCurve& curve = measured.curves[c];
        std::vector<double> xs, ys;
        const auto shown = std::min(curve.decibels.size(), static_cast<std::size_t>(seconds * curve.sampleRate) + 1);
        // The curve only falls, so a few thousand of its points draw it whole.
        const std::size_t step = std::max<std::size_t>(shown / kDecayPoints, 1);
        // The step is rounded down, so the count can pass kDecayPoints: 12000 samples give a step
        // of 2 and 6000 points. Below 10000 each sample is used.
        for (std::size_t i = 0; i < shown; i += step) {
            xs.push_back(static_cast<double>(i) / curve.sampleRate);
            ys.push_back(curve.decibels[i]);
        }
        const Colour colour = channelColour(c);
        chart.curve(xs, ys, colour, 2.0);
        const std::string output = outputName(c, count);
        const std::string prefix = output.empty() ? "" : output + ": ";
        legend.push_back({output.empty() ? "decay" : output, colour});
        // Indexed by the curve's number without a check, so times must hold an entry for each
        // curve.
        const auto& time = measured.times[c];
        if (!time) {
            // Says why there is no time: no curve at all, a known end but too little fall before
            // it, or no end found.
            lines.push_back(prefix + (curve.decibels.empty() ? "silent"
                                      : curve.endKnown       ? "does not fall far enough to tell"
                                                             : "does not die away"));
            continue;
        }
        // The output's number serves as the label row, so outputs with similar times get labels 15
        // pixels apart in height.
        chart.verticalMarker(time->seconds, colour, secondsText(time->seconds), static_cast<int>(c));
        std::string line = prefix + "60 dB down after " + secondsText(time->seconds);
        if (time->extrapolated) line += " (extrapolated)";
        if (time->fit) {
            const DecayFit& fit = *time->fit;
            // An extrapolated time lies on the fitted line rather than on the measured curve, so
            // the dashed line is drawn on to that time to show where it comes from.
            const double end = time->extrapolated ? time->seconds : fit.toSeconds;
            chart.curve({fit.fromSeconds, end},
                        {fit.interceptDb + fit.slopeDbPerSecond * fit.fromSeconds,
                         fit.interceptDb + fit.slopeDbPerSecond * end},
                        colour, 1.0, true);
            line += "; fitted " + fixedText(fit.fromDb, 0) + "\xE2\x80\xA6" + fixedText(fit.toDb, 0) +
                    " dB: 60 dB per " + secondsText(fit.secondsPer60Db());
        }
        lines.push_back(line);
    }
    if (measured.response.cut) {
        lines.push_back("response cut at " +
                        secondsText(static_cast<double>(measured.response.frames()) / measured.response.sampleRate) +
                        "; the energy after it estimated");
    }
    // Drawn after the curves so that its pale ground keeps the text readable over them.
    chart.note(lines);
    if (count > 1) chart.legend(legend);
}

}  // namespace

// Nothing is drawn yet: the rows hold functions that refer to measured and outputs, so both must
// outlive them. The shown time is worked out once and copied into each, which gives the responses
// and the decay chart the same time axis.
std::vector<ChartRow> decayRows(const DecayMeasurement& measured, const OutputList& outputs) {
    const double seconds = shownSeconds(measured, outputs);
    ChartRow responses;
    for (const std::size_t c : outputs) {
        if (c >= measured.response.channels.size()) continue;
        responses.push_back(
            [&measured, c, seconds](Canvas& canvas, Rect cell) { drawResponse(canvas, cell, measured, c, seconds); });
    }
    std::vector<ChartRow> rows = inRows(std::move(responses), kResponsesPerRow);
    // Added even when no output has a response to show, so the decay chart is the last row in
    // either case.
    rows.push_back({[&measured, &outputs, seconds](Canvas& canvas, Rect cell) {
        drawDecay(canvas, cell, measured, outputs, seconds);
    }});
    return rows;
}

}  // namespace plot
