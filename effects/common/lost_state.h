// What the modulated-delay effects (the choruses, the flanger, the tape echo and the
// multi-effect chain) do about state that a block has lost to NaN or infinite input or to a
// setting far outside its range: the checks that find it in a line, and the restart of a
// sweep whose position is lost.
#pragma once

#include <cstdint>

#include "dsp/delay_line.h"
#include "dsp/finite_state.h"
#include "dsp/wave_lfo.h"

// An oscillator whose position is no longer a number (after a rate far outside its range)
// starts again from the top of its wave once its step is a number again.
inline void restartLostSweepOf(WaveLfo& lfo) {
    if (!lfo.holdsFinitePosition() && allFinite(lfo.getStep())) lfo.reset();
}

// Whether the samples a line took in its last block of frames are all finite. A
// whole-sample line's write index stands on the sample it took last.
inline bool lastBlockFinite(const DelayLine& line, std::int32_t frames) {
    const DelayLine::BlockState state = line.beginBlock();
    return recentRingSamplesFinite(state.buffer, state.mask, state.currentSamplePos + 1u,
                                   static_cast<unsigned>(frames));
}

// The same for a fractional-delay line, whose write index stands one beyond the sample it
// took last.
inline bool lastBlockFinite(const InterpolatingDelayLine& line, std::int32_t frames) {
    const InterpolatingDelayLine::BlockState state = line.beginBlock();
    return recentRingSamplesFinite(state.buffer, state.mask, state.currentSamplePos, static_cast<unsigned>(frames));
}
