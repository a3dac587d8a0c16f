// Chain B of the Bi-Phase mode, run over a stretch of a block after chain A has
// been run over it. Chain B takes the same input as chain A but feeds nothing
// back, so it can wait: the chain A loop notes each sample the chains process (its
// frame, input, dry signal and chain B's coefficient) and each sample where the
// silence rule clears them, and this pass then runs chain B skewed in time over
// the noted samples and writes the right output. The arithmetic of every sample
// is the one of running both chains sample by sample.
#pragma once

#include <cstdint>

#include "effects/stagephaser/allpass_chain.h"

class SecondChainPass {
public:
    // Samples per stretch: the chain A loop runs over at most this many before the pass.
    static constexpr std::int32_t kStretch = 128;

    void noteProcessed(std::int32_t frame, double u, double coefficient, float x) {
        frames[processed] = frame;
        inputs[processed] = u;
        coefficients[processed] = coefficient;
        drySignal[processed] = x;
        ++processed;
    }

    // The chains give their tail's last word at frame, then start from rest.
    void noteCleared(std::int32_t frame) {
        clearedFrames[cleared] = frame;
        clearedAfter[cleared] = processed;
        ++cleared;
    }

    // Runs chain B over what was noted, stores each right output and forgets the notes.
    template <typename Output, int kStages>
    void run(AllpassChain::Runner& chain, double wet, double dry, float* right) {
        constexpr bool kAllEight = kStages > 4;
        std::int32_t begin = 0;
        for (std::int32_t c = 0; c <= cleared; ++c) {
            const std::int32_t end = c < cleared ? clearedAfter[c] : processed;
            chain.processSkewed<kAllEight, kStages>(inputs + begin, coefficients + begin, taps + begin, end - begin);
            for (std::int32_t m = begin; m < end; ++m)
                Output::store(right[frames[m]], static_cast<float>(wet * taps[m] + dry * drySignal[m]));
            if (c < cleared) {
                Output::store(right[clearedFrames[c]], static_cast<float>(wet * chain.output(8)));
                chain.clear();
            }
            begin = end;
        }
        processed = 0;
        cleared = 0;
    }

private:
    std::int32_t processed = 0;
    std::int32_t frames[kStretch];
    double inputs[kStretch];
    double coefficients[kStretch];
    float drySignal[kStretch];
    double taps[kStretch];
    std::int32_t cleared = 0;
    std::int32_t clearedFrames[kStretch];
    std::int32_t clearedAfter[kStretch];
};
