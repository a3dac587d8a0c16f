/*
 * Plays white noise through a plug-in and turns each output into a grid of levels relative to the
 * noise that went in. Overlapping windowed frames are transformed first, then runs of neighbouring
 * frames are averaged as powers, and only the mean becomes decibels. The noise amplitude sets both
 * the signal and its reference power, so the two have to change together.
 */
#include "host/plot/noise_sweep_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/plot/levels.h"
#include "host/plot/plugin_signals.h"
#include "host/plot/fourier_transform.h"

namespace plot {
namespace {

constexpr double kNoiseAmplitude = 0.25;

std::vector<double> hannWindow(std::size_t size) {
    std::vector<double> window(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Dividing by size rather than size - 1 makes the window periodic: size 4 gives 0, 0.5, 1,
        // 0.5, without a closing zero.
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size));
    }
    return window;
}

}  // namespace

Spectrogram spectrogram(const std::vector<float>& signal, double sampleRate, double referencePower,
                        const SpectrogramSettings& requested) {
    // A hop of 0 would divide by zero in the frame count, and 0 averaged frames would wrap the
    // unsigned subtractions below.
    const SpectrogramSettings settings{std::max<std::size_t>(requested.frameSize, 2),
                                       std::max<std::size_t>(requested.hopFrames, 1),
                                       std::max<std::size_t>(requested.averagedFrames, 1)};
    RealSpectrum spectrum(settings.frameSize);
    const std::vector<double> window = hannWindow(settings.frameSize);
    double windowPower = 0.0;
    for (double w : window) windowPower += w * w;
    // White noise of mean square P has an expected power of P times the sum of the squared window
    // in a bin, so dividing by this puts unchanged noise at 0 dB.
    const double reference = referencePower * windowPower;

    Spectrogram result;
    result.sampleRate = sampleRate;
    result.bins = spectrum.bins();
    result.binHz = sampleRate / static_cast<double>(settings.frameSize);
    result.columnSeconds = static_cast<double>(settings.hopFrames) / sampleRate;
    // Samples that one column covers: the default settings give 2048 + 3 × 512 = 3584, so the
    // first column is centred on sample 1792.
    const std::size_t span = settings.frameSize + (settings.averagedFrames - 1) * settings.hopFrames;
    result.firstColumnSeconds = 0.5 * static_cast<double>(span) / sampleRate;
    // A signal too short for one column returns with its axes filled in but no levels; this also
    // keeps the unsigned subtractions below from wrapping.
    if (signal.size() < span) return result;

    // Power of every frame first, then each column as the mean of its frames.
    const std::size_t frames = (signal.size() - settings.frameSize) / settings.hopFrames + 1;
    std::vector<std::vector<double>> powers(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double* frame = spectrum.frame();
        const float* start = signal.data() + f * settings.hopFrames;
        for (std::size_t i = 0; i < settings.frameSize; ++i) frame[i] = window[i] * start[i];
        spectrum.transform(powers[f]);
    }
    // Columns share frames, each starting one hop after the last: 10 frames averaged by 4 give 7
    // columns.
    const std::size_t columns = frames - (settings.averagedFrames - 1);
    result.decibels.reserve(columns * result.bins);
    for (std::size_t c = 0; c < columns; ++c) {
        for (std::size_t k = 0; k < result.bins; ++k) {
            double sum = 0.0;
            for (std::size_t f = c; f < c + settings.averagedFrames; ++f) sum += powers[f][k];
            const double mean = sum / static_cast<double>(settings.averagedFrames);
            result.decibels.push_back(static_cast<float>(powerDb(mean / reference)));
        }
    }
    return result;
}

std::vector<Spectrogram> measureNoiseSpectrograms(host::Plugin& plugin, double sampleRate, double seconds,
                                                  const SpectrogramSettings& settings, std::int32_t blockFrames) {
    const auto frames = static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * sampleRate));
    restart(plugin);
    const host::AudioBuffers output = runMono(plugin, whiteNoise(frames, kNoiseAmplitude), blockFrames);
    // Uniform noise over ±a has mean square a²/3, here 0.0625 / 3 ≈ 0.0208.
    const double noisePower = kNoiseAmplitude * kNoiseAmplitude / 3.0;  // mean square of uniform noise
    std::vector<Spectrogram> result;
    for (std::int32_t c = 0; c < output.channels(); ++c) {
        result.push_back(spectrogram(output.channel(c), sampleRate, noisePower, settings));
    }
    return result;
}

}  // namespace plot
