// The flutter oscillator's readings four frames at a time, for positions known to stay in
// range (WaveLfo::BlockState::staysInRange): the positions advance one after the other, as
// tickInRange advances them, and the four readings are taken side by side in lanes of
// doubles, each as valueInRange takes it. A position above 0 and below 2^51 has its floor
// as (position + 2^52) - 2^52, the nearest whole number, less one where that lies above the
// position; the sum's low bits are then the table index and the fraction is exact.
#pragma once

#include <cstdint>

#include "dsp/wave_lfo.h"
#include "dsp/wave_table.h"

namespace tape_echo::lanes {

using DoubleQuad = double __attribute__((vector_size(32)));
using QuadMask = std::int64_t __attribute__((vector_size(32)));

// The oscillator's next frames readings into wobble, its position moved on past them.
[[gnu::always_inline]] inline void tickInRangeByQuads(WaveLfo::BlockState& lfo, float* wobble, std::int32_t frames) {
    constexpr double kShift = 4503599627370496.0;  // 2^52: from here on doubles are whole
    constexpr DoubleQuad kOnes{1.0, 1.0, 1.0, 1.0};
    const float* table = lfo.shapeTable;
    const double step = lfo.step;
    double position = lfo.position;
    std::int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        DoubleQuad p;
        for (int j = 0; j < 4; ++j) {
            p[j] = position;
            position += step;
        }
        const DoubleQuad shifted = p + kShift;
        const DoubleQuad nearest = shifted - kShift;
        const QuadMask above = nearest > p;  // all bits set (-1) where the nearest lies above
        const DoubleQuad whole = nearest - __builtin_bit_cast(DoubleQuad, above & __builtin_bit_cast(QuadMask, kOnes));
        const QuadMask index = (__builtin_bit_cast(QuadMask, shifted) + above) & (kWaveTableLength - 1);
        const DoubleQuad fraction = p - whole;
        DoubleQuad here, next;
        for (int j = 0; j < 4; ++j) {
            here[j] = table[index[j]];
            next[j] = table[index[j] + 1];
        }
        const DoubleQuad value = (1.0 - fraction) * here + fraction * next;
        for (int j = 0; j < 4; ++j) wobble[i + j] = static_cast<float>(value[j]);
    }
    lfo.position = position;
    for (; i < frames; ++i) wobble[i] = lfo.tickInRange();
}

}  // namespace tape_echo::lanes
