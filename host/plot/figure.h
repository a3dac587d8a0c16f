// One plug-in's response plot: everything measured for its views, then drawn
// as one PNG image of a fixed size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/lib/plugin.h"
#include "host/plot/energy_decay.h"
#include "host/plot/impulse_response.h"
#include "host/plot/magnitude_response.h"
#include "host/plot/parameter_texts.h"
#include "host/plot/plot_views.h"
#include "host/plot/noise_sweep_map.h"
#include "host/plot/static_curve.h"
#include "host/plot/step_gain.h"

namespace plot {

inline constexpr int kFigureWidth = 1200;
inline constexpr int kFigureHeight = 900;

struct FrequencyMeasurement {
    std::vector<MagnitudeResponse> channels;  // one per output
    std::vector<BandMarker> bands;
};

struct DecayMeasurement {
    ImpulseResponse response;
    std::vector<DecayCurve> curves;               // one per output
    std::vector<std::optional<DecayTime>> times;  // one per output
};

struct DynamicsMeasurement {
    std::vector<LevelPoint> curve;
    StepGain step;
    std::optional<double> thresholdDb;
};

struct Figure {
    std::string title;
    double sampleRate = 0.0;
    std::vector<ParameterText> parameters;
    std::optional<FrequencyMeasurement> frequency;
    std::optional<DecayMeasurement> decay;
    std::optional<DynamicsMeasurement> dynamics;
    std::vector<Spectrogram> spectrograms;  // one per output; empty without that view
    std::vector<std::size_t> outputs;       // the outputs drawn, from 0: all of them unless chosen
};

struct MeasureSettings {
    std::int32_t blockFrames = 512;
    ImpulseLength equaliserLength{1.5, 1.5, 0.0};
    ImpulseLength decayLength{0.5, 30.0, 1.5};  // echoes fall silent between repeats for up to 1.2 s
    StaticCurveSettings staticCurve;
    double noiseSeconds = 6.0;  // a few sweeps of the usual rates
    SpectrogramSettings spectrogram;
};

// Measures the instance as it stands (sample rate, program and parameters set,
// mains on): each view starts from a fresh state. sampleRate is the rate the
// instance was given; outputs those to draw, counted from 0 (none: all of them).
Figure measureFigure(host::Plugin& plugin, double sampleRate, const std::vector<View>& views,
                     const MeasureSettings& settings = {}, const std::vector<std::size_t>& outputs = {});

// Writes the figure as a PNG image of kFigureWidth × kFigureHeight; throws
// std::runtime_error when the file cannot be written.
void drawFigure(const Figure& figure, const std::string& pngPath);

// measureFigure with the given views (none: the views for the plug-in's unique ID), then drawFigure
// of the given outputs, counted from 0 (none: every output).
void plotPlugin(host::Plugin& plugin, double sampleRate, const std::string& pngPath,
                const std::vector<View>& views = {}, const std::vector<std::size_t>& outputs = {});

}  // namespace plot
