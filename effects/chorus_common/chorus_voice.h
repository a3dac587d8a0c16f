// One chorus voice: a whole-sample pre-delay, an optional high-pass (Lo Cut), and a
// swept feedback loop (effects/common/swept_loop.h).
//
// The parts are the effect's to drive: each effect runs them in its own order and decides
// what a near-silent loop input does, so the voice only bundles what they share.
#pragma once

#include <cstdint>

#include "dsp/butterworth_filter.h"
#include "dsp/delay_line.h"
#include "dsp/one_pole_filter.h"
#include "effects/common/swept_loop.h"

namespace chorus {

// The loops run a block in chunks of at most this many frames: first the sweep's taps of
// every frame of the chunk (sweep_chunk.h), then the signal.
inline constexpr std::int32_t kChunkFrames = 64;

// A voice with its tone filters: pre-delay, Lo Cut, and a Cutoff low-pass inside the loop.
// A processing loop runs it through its BlockState, the parts' block states together.
struct FilteredVoice {
    DelayLine preDelay;
    ButterworthHighPass loCut;
    OnePoleLowPass lowPass;
    SweptLoop loop;

    struct BlockState {
        DelayLine::BlockState preDelay;
        ButterworthHighPass::BlockState loCut;
        OnePoleLowPass::BlockState lowPass;
        SweptLoop::BlockState loop;

        float enter(float in) { return loCut.processSample(preDelay.processSample(in)); }
    };

    BlockState beginBlock() const {
        return {preDelay.beginBlock(), loCut.beginBlock(), lowPass.beginBlock(), loop.beginBlock()};
    }
    void endBlock(const BlockState& state) {
        preDelay.endBlock(state.preDelay);
        loCut.endBlock(state.loCut);
        lowPass.endBlock(state.lowPass);
        loop.endBlock(state.loop);
    }

    // Whether the recursive parts (the filters and the loop) are still finite; a check for
    // after a block.
    bool holdsFiniteState() const {
        return loop.holdsFiniteState() && lowPass.holdsFiniteState() && loCut.holdsFiniteState();
    }

    void clear() {
        preDelay.clear();
        loCut.clear();
        lowPass.clear();
        loop.clear();
    }
};

}  // namespace chorus
