// A feedback echo: a delay line with a one-pole low-pass in front of it, and the line's last
// output, which feeds back into the echo (its own or, crossed, another one's). The tape echo
// runs two on fractional-delay lines, the multi-effect chain one on a whole-sample line. A
// processing loop runs it through its BlockState, taken with beginBlock() and handed back
// with endBlock(), and steps the line and the low-pass in the way its effect needs.
#pragma once

#include <cstdint>

#include "dsp/finite_state.h"
#include "dsp/one_pole_filter.h"
#include "effects/common/lost_state.h"

template <typename Line>
struct FilteredEcho {
    Line line;
    OnePoleLowPass lowPass;
    float output = 0.0f;

    struct BlockState {
        typename Line::BlockState line;
        OnePoleLowPass::BlockState lowPass;
        float output;
    };

    BlockState beginBlock() const { return {line.beginBlock(), lowPass.beginBlock(), output}; }
    void endBlock(const BlockState& state) {
        line.endBlock(state.line);
        lowPass.endBlock(state.lowPass);
        output = state.output;
    }

    void setSampleRate(float rate) {
        line.setSampleRate(rate);
        lowPass.setSampleRate(rate);
    }

    void clear() {
        line.clear();
        lowPass.clear();
        output = 0.0f;
    }

    // Whether the last output, the low-pass and what the line took in its last block of
    // frames are all finite; a check for after a block.
    bool holdsFiniteState(std::int32_t frames) const {
        return allFinite(output) && lowPass.holdsFiniteState() && lastBlockFinite(line, frames);
    }

    // The same for a loop that has watched what it stored in the line over a block of frames:
    // where the block is shorter than the line, the samples it took there are exactly those.
    bool holdsFiniteState(std::int32_t frames, bool storedFinite) const {
        const bool tookFinite = frames < line.getMask() + 1 ? storedFinite : lastBlockFinite(line, frames);
        return allFinite(output) && lowPass.holdsFiniteState() && tookFinite;
    }
};
