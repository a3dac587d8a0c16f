// How each view lays out its charts: rows of charts, each chart a drawing into
// the cell the figure gives it. The drawings refer to the measurements, which
// must outlive them.
#pragma once

#include <functional>
#include <vector>

#include "host/plot/canvas.h"
#include "host/plot/figure.h"

namespace plot {

using ChartDrawing = std::function<void(Canvas&, Rect)>;
using ChartRow = std::vector<ChartDrawing>;

// Outputs beyond the first two are measured but not drawn.
inline constexpr std::size_t kDrawnOutputs = 2;

std::vector<ChartRow> frequencyRows(const FrequencyMeasurement& measured, double sampleRate);
std::vector<ChartRow> decayRows(const DecayMeasurement& measured);
std::vector<ChartRow> dynamicsRows(const DynamicsMeasurement& measured);
std::vector<ChartRow> spectrogramRows(const std::vector<Spectrogram>& measured);

// "output 1", or "" for a plug-in with a single output.
std::string outputName(std::size_t channel, std::size_t outputs);
// The highest frequency the charts show: 20 kHz, or half the sample rate below it.
double topFrequency(double sampleRate);

}  // namespace plot
