// The fixed input every golden hash is taken over: 1.5 s of stereo signal at the
// given rate, the same bits on every machine (its own generator, no library
// distributions, no library maths beyond exact scaling by powers of two).
//
// Stretches, in ms:
//     0 –  300  noise at −6 dBFS
//   300 –  550  near-silence: magnitudes from 1e-9 to 1.28e-7, about half of them
//               at or below the 1e-8 the silence rules test against
//   550 – 1050  exact zeros, long enough for tails to die out and for the silence
//               rules to clear state
//  1050 – 1150  a burst of noise at −6 dBFS, which meets whatever state the
//               silence left behind
//  1150 – 1300  noise at 1e-6, far below every dynamics threshold
//  1300 – 1400  near-silence again, reached from low level rather than from loud
//  1400 – 1500  exact zeros
// The two channels carry different noise.
#pragma once

#include <cstdint>
#include <iterator>

#include "host/lib/audio_buffers.h"

namespace golden {

inline constexpr std::int32_t kInputChannels = 2;
inline constexpr float kLoudAmplitude = 0.5f;
inline constexpr float kLowAmplitude = 1e-6f;
inline constexpr float kNearSilenceFloor = 1e-9f;  // smallest near-silent magnitude
inline constexpr int kNearSilenceOctaves = 7;     // magnitudes span 1e-9 · [1, 2^7)

enum class Stretch { loud, nearSilence, zeros, low };

struct StretchSpan {
    Stretch kind;
    int beginMs;
    int endMs;
};

inline constexpr StretchSpan kStretches[] = {
    {Stretch::loud, 0, 300},         {Stretch::nearSilence, 300, 550}, {Stretch::zeros, 550, 1050},
    {Stretch::loud, 1050, 1150},     {Stretch::low, 1150, 1300},       {Stretch::nearSilence, 1300, 1400},
    {Stretch::zeros, 1400, 1500},
};
inline constexpr int kLengthMs = kStretches[std::size(kStretches) - 1].endMs;

// Frame at which a time in ms begins at the rate.
std::int32_t frameAt(int sampleRate, int ms);

host::AudioBuffers goldenInput(int sampleRate);

}  // namespace golden
