// Runs of consecutive positions of a circular delay line, copied out of it or into it as
// one stretch of frames: the positions first, first + 1, ... taken under the line's mask,
// in at most two copies, split where the run wraps round the end of the buffer.
// A loop whose frames neither read a sample written in the same stretch nor write one the
// stretch still reads can then read or store all of the stretch's samples at once.
#pragma once

#include <algorithm>
#include <cstring>

#include "dsp/delay_line.h"

namespace line_runs_detail {

// The run length of the chunked loops that use these: copies of it inline as a few vector
// moves, where a call to the library's copy costs more than the copy itself.
inline constexpr unsigned kUsualRun = 64;

[[gnu::always_inline]] inline void copySamples(float* to, const float* from, unsigned count) {
    if (count == kUsualRun) std::memcpy(to, from, kUsualRun * sizeof(float));
    else if (count != 0u) std::memcpy(to, from, count * sizeof(float));  // an empty run may have no buffer
}

}  // namespace line_runs_detail

// The samples at positions first .. first + frames − 1 of a line (frames from 0 to its length).
inline void readLineRun(const float* buffer, unsigned mask, unsigned first, float* to, int frames) {
    const unsigned start = first & mask;
    const unsigned count = static_cast<unsigned>(frames);
    const unsigned head = std::min(count, mask + 1u - start);
    line_runs_detail::copySamples(to, buffer + start, head);
    line_runs_detail::copySamples(to + head, buffer, count - head);
}

// Stores frames samples at positions first .. first + frames − 1 of a line.
inline void writeLineRun(float* buffer, unsigned mask, unsigned first, const float* from, int frames) {
    const unsigned start = first & mask;
    const unsigned count = static_cast<unsigned>(frames);
    const unsigned head = std::min(count, mask + 1u - start);
    line_runs_detail::copySamples(buffer + start, from, head);
    line_runs_detail::copySamples(buffer, from + head, count - head);
}

// The samples a whole-sample line's next frames read (what processSample returns, frame by
// frame), and where their inputs go.
inline void readDelayedRun(const DelayLine::BlockState& line, float* to, int frames) {
    readLineRun(line.buffer, line.mask, line.delayLinePos + 1u, to, frames);
}
inline void writeInputRun(DelayLine::BlockState& line, const float* from, int frames) {
    writeLineRun(line.buffer, line.mask, line.currentSamplePos + 1u, from, frames);
}

// The line's positions after frames calls of processSample.
inline void advanceLine(DelayLine::BlockState& line, int frames) {
    line.delayLinePos = (line.delayLinePos + static_cast<unsigned>(frames)) & line.mask;
    line.currentSamplePos = (line.currentSamplePos + static_cast<unsigned>(frames)) & line.mask;
}

// The line's delay in samples, as the positions hold it: a frame reads what the frame that
// many frames before it stored (0: its own input).
inline unsigned lineDelay(const DelayLine::BlockState& line) {
    return (line.currentSamplePos - line.delayLinePos) & line.mask;
}
