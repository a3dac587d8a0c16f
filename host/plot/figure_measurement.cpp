/*
 * Runs a plug-in through the measurements of the chosen views and gathers the results in one
 * Figure, which plotPlugin passes on to be drawn. All views use the same instance, so sound left
 * by one could leak into the next; the impulse measurements therefore restart it first, and
 * measureFigure restarts it once more at the end. The parameter texts are read once, before any
 * signal runs, and also supply the band markers and the threshold.
 */
#include "host/plot/figure.h"

#include <cmath>
#include <filesystem>

#include "host/plot/plugin_signals.h"

namespace plot {
namespace {

std::string titleOf(host::Plugin& plugin, double sampleRate) {
    // Only the file's name without its extension goes into the title, and the rate is rounded to
    // whole hertz.
    return std::filesystem::path(plugin.path()).stem().string() + "  \xE2\x80\x94  program " +
           std::to_string(plugin.program()) + " \xE2\x80\x9C" + shownText(plugin.programName()) + "\xE2\x80\x9D, " +
           std::to_string(static_cast<long>(std::lround(sampleRate))) + " Hz";
}

FrequencyMeasurement measureFrequency(host::Plugin& plugin, double sampleRate, const MeasureSettings& settings,
                                      const std::vector<ParameterText>& parameters) {
    // The response is recorded from the instance's current state, so a tail still sounding would
    // be added to it.
    restart(plugin);
    const ImpulseResponse response =
        measureImpulseResponse(plugin, sampleRate, settings.equaliserLength, settings.blockFrames);
    FrequencyMeasurement measured;
    for (const auto& channel : response.channels) measured.channels.push_back(magnitudeResponse(channel, sampleRate));
    measured.bands = bandMarkers(parameters);
    return measured;
}

DecayMeasurement measureDecay(host::Plugin& plugin, double sampleRate, const MeasureSettings& settings) {
    restart(plugin);
    DecayMeasurement measured;
    measured.response = measureImpulseResponse(plugin, sampleRate, settings.decayLength, settings.blockFrames);
    for (const auto& channel : measured.response.channels) {
        // The cut flag makes energyDecay estimate the energy beyond the end. Curves and times are
        // filled in step, so one index means the same output in both.
        measured.curves.push_back(energyDecay(channel, sampleRate, measured.response.cut));
        measured.times.push_back(decayTime(measured.curves.back()));
    }
    return measured;
}

DynamicsMeasurement measureDynamics(host::Plugin& plugin, double sampleRate, const MeasureSettings& settings,
                                    const std::vector<ParameterText>& parameters,
                                    const std::vector<std::size_t>& outputs) {
    DynamicsMeasurement measured;
    measured.curve = measureStaticCurve(plugin, sampleRate, settings.staticCurve, settings.blockFrames, outputs);
    // Must follow the static curve, because stepAcross chooses the levels of the step from it.
    measured.step = measureStepGain(plugin, sampleRate, stepAcross(measured.curve), settings.blockFrames, outputs);
    // Taken from the parameter texts, not worked out from the measured curve.
    measured.thresholdDb = thresholdDb(parameters);
    return measured;
}

}  // namespace

Figure measureFigure(host::Plugin& plugin, double sampleRate, const std::vector<View>& views,
                     const MeasureSettings& settings, const std::vector<std::size_t>& outputs) {
    Figure figure;
    figure.title = titleOf(plugin, sampleRate);
    figure.sampleRate = sampleRate;
    figure.parameters = parameterTexts(plugin);
    figure.outputs = outputs;
    // An empty list means every output: a plug-in with two gets {0, 1}. The code below uses
    // figure.outputs, where this is already settled.
    if (outputs.empty()) {
        for (std::int32_t c = 0; c < plugin.numOutputs(); ++c) figure.outputs.push_back(static_cast<std::size_t>(c));
    }
    // A view named twice is measured twice, and the later result replaces the earlier one.
    for (View view : views) {
        switch (view) {
            case View::frequencyResponse:
                figure.frequency = measureFrequency(plugin, sampleRate, settings, figure.parameters);
                break;
            case View::decay:
                figure.decay = measureDecay(plugin, sampleRate, settings);
                break;
            case View::dynamics:
                figure.dynamics = measureDynamics(plugin, sampleRate, settings, figure.parameters, figure.outputs);
                break;
            case View::spectrogram:
                // The chosen outputs are not passed here; they are applied when the rows are built
                // for drawing.
                figure.spectrograms = measureNoiseSpectrograms(plugin, sampleRate, settings.noiseSeconds,
                                                               settings.spectrogram, settings.blockFrames);
                break;
        }
    }
    restart(plugin);
    return figure;
}

void plotPlugin(host::Plugin& plugin, double sampleRate, const std::string& pngPath, const std::vector<View>& views,
                const std::vector<std::size_t>& outputs) {
    // The temporary Figure lives until drawFigure returns, which the drawings need because they
    // refer to its data.
    drawFigure(measureFigure(plugin, sampleRate, views.empty() ? viewsFor(plugin.uniqueId()) : views, {}, outputs),
               pngPath);
}

}  // namespace plot
