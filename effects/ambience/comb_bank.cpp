/*
 * Cuts a run of frames into stretches of at most kCombStretch and chooses the path afresh for
 * each. The lane path copies every comb's loop state out, runs the given lane function on the
 * copies and hands the advanced state back. The scalar path leaves state handling to the combs
 * themselves, so either path can follow the other.
 */
#include "effects/ambience/comb_bank.h"

#include <algorithm>

#include "dsp/line_runs.h"

namespace {

constexpr int kGroupSize = kCombLanes / 2;

void addStretch(CombBank& combs, CombLanesRun run, const float* x, double* groupA, double* groupB, int frames) {
    std::array<DampedComb::LoopState, kCombLanes> loops;
    bool longEnough = true;
    for (int i = 0; i < kCombLanes; ++i) {
        loops[i] = combs[i].beginLoop();
        // A delay equal to the stretch still qualifies: with 64 frames and a delay of 64, frame 63
        // reads the sample stored just before the stretch.
        longEnough = longEnough && lineDelay(loops[i].line) >= static_cast<unsigned>(frames);
    }
    if (!longEnough) {
        // beginLoop is const, so the states taken above can simply be dropped here.
        for (int i = 0; i < kGroupSize; ++i) combs[i].addChunk(x, groupA, frames);
        for (int i = kGroupSize; i < kCombLanes; ++i) combs[i].addChunk(x, groupB, frames);
        return;
    }

    // No sample written in this stretch is read in it: each comb's loop outputs are read
    // first, as one run of its line, and its loop inputs stored afterwards the same way.
    CombLanes lanes;
    alignas(32) float outputs[kCombLanes][kCombStretch];
    alignas(32) float inputs[kCombLanes][kCombStretch];
    for (int i = 0; i < kCombLanes; ++i) {
        const DampedComb::LoopState& loop = loops[i];
        lanes.feedback[i] = loop.feedback;
        lanes.highDamp[i] = loop.highDamp;
        lanes.lowDamp[i] = loop.lowDamp;
        lanes.differenceInput[i] = loop.differenceInput;
        lanes.sumInput[i] = loop.sumInput;
        lanes.lastOutput[i] = loop.lastOutput;
        readDelayedRun(loop.line, outputs[i], frames);
    }

    run(lanes, {x, outputs, inputs, groupA, groupB, frames});

    for (int i = 0; i < kCombLanes; ++i) {
        DampedComb::LoopState& loop = loops[i];
        // Stored before the line advances, because the run is placed from the stretch's starting
        // position.
        writeInputRun(loop.line, inputs[i], frames);
        advanceLine(loop.line, frames);
        loop.lastOutput = lanes.lastOutput[i];
        loop.differenceInput = lanes.differenceInput[i];
        loop.sumInput = lanes.sumInput[i];
        combs[i].endLoop(loop);
    }
}

}  // namespace

void addCombBank(CombBank& combs, CombLanesRun run, const float* x, double* groupA, double* groupB, int frames) {
    for (int start = 0; start < frames; start += kCombStretch) {
        // The last stretch takes the remainder: 150 frames run as 64, 64 and 22.
        const int stretch = std::min(kCombStretch, frames - start);
        addStretch(combs, run, x + start, groupA + start, groupB + start, stretch);
    }
}
