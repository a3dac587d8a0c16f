// Magnitude response of each output over 20 Hz to 20 kHz, the band settings
// marked at their frequencies and listed.
#include <algorithm>
#include <cmath>

#include "host/plot/chart.h"
#include "host/plot/view_drawing.h"

namespace plot {
namespace {

constexpr double kLowestHz = 20.0;
constexpr std::size_t kCurvePoints = 1500;

// The response on a logarithmic grid of frequencies.
void sampled(const MagnitudeResponse& response, double topHz, std::vector<double>& hz, std::vector<double>& db) {
    // Cleared first, so callers can reuse the same two vectors for one channel after another.
    hz.clear();
    db.clear();
    for (std::size_t i = 0; i < kCurvePoints; ++i) {
        // Equal ratios between neighbours, so the points are evenly spaced on the logarithmic
        // axis. The first is 20 Hz and the last is topHz; up to 20 kHz each step is about 0.46 %.
        const double f = kLowestHz * std::pow(topHz / kLowestHz, static_cast<double>(i) / (kCurvePoints - 1));
        hz.push_back(f);
        db.push_back(response.at(f));
    }
}

// ±24 dB, widened in steps of 6 dB to hold the curves, never below −120 dB.
Axis levelAxis(const FrequencyMeasurement& measured, double topHz) {
    double low = -24.0, high = 24.0;
    std::vector<double> hz, db;
    // Looks at every channel, including those not drawn, so the scale stays the same whichever
    // outputs are chosen.
    for (const auto& response : measured.channels) {
        sampled(response, topHz, hz, db);
        for (double d : db) {
            low = std::min(low, 6.0 * std::floor((d - 3.0) / 6.0));
            // Leaves 3 dB of room before rounding: a peak of 21 dB still fits under 24, while 22
            // dB raises the top to 30.
            high = std::max(high, 6.0 * std::ceil((d + 3.0) / 6.0));
        }
    }
    return {std::max(low, -120.0), std::min(high, 60.0), "gain (dB)"};
}

void drawResponse(Canvas& canvas, Rect cell, const FrequencyMeasurement& measured, const OutputList& outputs,
                  double sampleRate) {
    const double topHz = topFrequency(sampleRate);
    Chart chart(canvas, cell, {kLowestHz, topHz, "frequency (Hz)", Scale::logarithmic}, levelAxis(measured, topHz),
                "Magnitude response (from the impulse response)");
    chart.horizontalMarker(0.0, kMarker, false);
    std::vector<std::string> lines;
    for (std::size_t b = 0; b < measured.bands.size(); ++b) {
        // The same number stands at the marker and in the note, linking the two.
        const std::string number = std::to_string(b + 1);
        chart.verticalMarker(measured.bands[b].hz, kMarker, number);
        lines.push_back(number + "  " + measured.bands[b].text);
    }
    std::vector<LegendEntry> legend;
    std::vector<double> hz, db;
    for (const std::size_t c : outputs) {
        // The list may name an output that was not measured; skipping it keeps the index in range.
        if (c >= measured.channels.size()) continue;
        sampled(measured.channels[c], topHz, hz, db);
        // The colour follows the output's number, not its place in the list, so it does not change
        // with the selection.
        chart.curve(hz, db, channelColour(c), 2.0);
        if (measured.channels.size() > 1) legend.push_back({outputName(c, measured.channels.size()), channelColour(c)});
    }
    chart.note(lines);
    chart.legend(legend);
}

}  // namespace

// A sampled signal holds nothing above half its rate: 32 kHz gives 16 kHz, 48 kHz the full 20 kHz.
double topFrequency(double sampleRate) { return std::min(20000.0, 0.5 * sampleRate); }

std::vector<ChartRow> frequencyRows(const FrequencyMeasurement& measured, const OutputList& outputs,
                                    double sampleRate) {
    // Measurement and output list are held by reference and must outlive the row.
    return {{[&measured, &outputs, sampleRate](Canvas& canvas, Rect cell) {
        drawResponse(canvas, cell, measured, outputs, sampleRate);
    }}};
}

}  // namespace plot
