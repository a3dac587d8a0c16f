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

// `outputs` are the outputs to draw, counted from 0; those the measurement
// does not hold are left out.
using OutputList = std::vector<std::size_t>;

std::vector<ChartRow> frequencyRows(const FrequencyMeasurement& measured, const OutputList& outputs,
                                    double sampleRate);
std::vector<ChartRow> decayRows(const DecayMeasurement& measured, const OutputList& outputs);
std::vector<ChartRow> dynamicsRows(const DynamicsMeasurement& measured);
std::vector<ChartRow> spectrogramRows(const std::vector<Spectrogram>& measured, const OutputList& outputs);

// The drawings laid out in rows of at most `perRow`, as evenly as they go.
std::vector<ChartRow> inRows(ChartRow drawings, std::size_t perRow);

// "output 1", or "" for a plug-in with a single output.
std::string outputName(std::size_t channel, std::size_t outputs);
// The highest frequency the charts show: 20 kHz, or half the sample rate below it.
double topFrequency(double sampleRate);

}  // namespace plot
