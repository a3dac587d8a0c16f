// Spectrograms: short-time power spectra of a signal (Hann-windowed frames),
// each column averaging a few overlapping frames so that the spectrum of noise
// reads as a level rather than as speckle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/lib/plugin.h"

namespace plot {

struct SpectrogramSettings {
    std::size_t frameSize = 2048;
    std::size_t hopFrames = 512;
    std::size_t averagedFrames = 4;  // frames per column, one hop apart
};

struct Spectrogram {
    double sampleRate = 0.0;
    double binHz = 0.0;
    double columnSeconds = 0.0;       // from one column to the next
    double firstColumnSeconds = 0.0;  // middle of the first column's span
    std::size_t bins = 0;
    std::vector<float> decibels;  // column after column, bins within a column

    std::size_t columns() const { return bins == 0 ? 0 : decibels.size() / bins; }
    float at(std::size_t column, std::size_t bin) const { return decibels[column * bins + bin]; }
};

// 0 dB is the level white noise of the given power per sample (mean square)
// has in every bin, so white noise through a unity gain reads 0 dB throughout.
Spectrogram spectrogram(const std::vector<float>& signal, double sampleRate, double referencePower,
                        const SpectrogramSettings& settings);

// White noise through the instance from a fresh state (mains off and on): one
// spectrogram per output, with 0 dB meaning the noise came out unchanged.
std::vector<Spectrogram> measureNoiseSpectrograms(host::Plugin& plugin, double sampleRate, double seconds,
                                                  const SpectrogramSettings& settings, std::int32_t blockFrames);

}  // namespace plot
