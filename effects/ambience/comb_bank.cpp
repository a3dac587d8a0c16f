#include "effects/ambience/comb_bank.h"

#include <algorithm>

namespace {

// Frames the lanes run at a time: the staging rows live on the stack.
constexpr int kStretchFrames = 64;
constexpr int kGroupSize = kCombLanes / 2;

// The loop's delay in samples, as the positions hold it.
unsigned loopDelay(const DelayLine::BlockState& line) {
    return (line.currentSamplePos - line.delayLinePos) & line.mask;
}

void addStretch(CombBank& combs, CombLanesRun run, const float* x, double* groupA, double* groupB, int frames) {
    std::array<DampedComb::LoopState, kCombLanes> loops;
    bool longEnough = true;
    for (int i = 0; i < kCombLanes; ++i) {
        loops[i] = combs[i].beginLoop();
        longEnough = longEnough && loopDelay(loops[i].line) >= static_cast<unsigned>(frames);
    }
    if (!longEnough) {
        for (int i = 0; i < kGroupSize; ++i) combs[i].addChunk(x, groupA, frames);
        for (int i = kGroupSize; i < kCombLanes; ++i) combs[i].addChunk(x, groupB, frames);
        return;
    }

    // No sample written in this stretch is read in it: the loop outputs are read first.
    CombLanes lanes;
    alignas(32) float fedBack[(kStretchFrames + 1) * kCombLanes];
    alignas(32) float looped[kStretchFrames * kCombLanes];
    for (int i = 0; i < kCombLanes; ++i) {
        const DampedComb::LoopState& loop = loops[i];
        lanes.feedback[i] = loop.feedback;
        lanes.highDamp[i] = loop.highDamp;
        lanes.lowDamp[i] = loop.lowDamp;
        lanes.differenceInput[i] = loop.differenceInput;
        lanes.sumInput[i] = loop.sumInput;
        fedBack[i] = loop.lastOutput;
        for (int n = 0; n < frames; ++n)
            fedBack[(n + 1) * kCombLanes + i] = loop.line.buffer[(loop.line.delayLinePos + 1u + n) & loop.line.mask];
    }

    run(lanes, x, fedBack, looped, frames);

    for (int i = 0; i < kCombLanes; ++i) {
        DampedComb::LoopState& loop = loops[i];
        for (int n = 0; n < frames; ++n)
            loop.line.buffer[(loop.line.currentSamplePos + 1u + n) & loop.line.mask] = looped[n * kCombLanes + i];
        loop.line.delayLinePos = (loop.line.delayLinePos + frames) & loop.line.mask;
        loop.line.currentSamplePos = (loop.line.currentSamplePos + frames) & loop.line.mask;
        loop.lastOutput = fedBack[frames * kCombLanes + i];
        loop.differenceInput = lanes.differenceInput[i];
        loop.sumInput = lanes.sumInput[i];
        combs[i].endLoop(loop);
    }
    for (int n = 0; n < frames; ++n) {
        const float* out = fedBack + (n + 1) * kCombLanes;
        double a = groupA[n];
        double b = groupB[n];
        for (int i = 0; i < kGroupSize; ++i) a += out[i];
        for (int i = kGroupSize; i < kCombLanes; ++i) b += out[i];
        groupA[n] = a;
        groupB[n] = b;
    }
}

}  // namespace

void addCombBank(CombBank& combs, CombLanesRun run, const float* x, double* groupA, double* groupB, int frames) {
    for (int start = 0; start < frames; start += kStretchFrames) {
        const int stretch = std::min(kStretchFrames, frames - start);
        addStretch(combs, run, x + start, groupA + start, groupB + start, stretch);
    }
}
