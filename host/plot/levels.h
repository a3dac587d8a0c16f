// Levels in decibels as the plots show them. A level of a steady signal is
// given in dBFS with a full-scale sine at 0 dB (the AES17 convention), so that
// the peak and the RMS reading of a clean sine agree.
#pragma once

#include <span>

namespace plot {

// What an exact zero shows as: far below anything a plot draws.
inline constexpr double kFloorDb = -200.0;

// 20·log10 of an amplitude ratio, kFloorDb for zero.
double amplitudeDb(double ratio);
// 10·log10 of a power ratio, kFloorDb for zero.
double powerDb(double ratio);

// The largest magnitude of the samples, in dBFS.
double peakDb(std::span<const float> samples);
// The RMS of the samples in dBFS, 3.01 dB above 20·log10(RMS).
double sineLevelDb(std::span<const float> samples);
// The RMS of the samples as a plain number.
double rms(std::span<const float> samples);

}  // namespace plot
