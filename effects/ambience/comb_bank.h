// The reverb's eight combs over a run of frames, side by side in vector lanes
// (comb_lanes.h) wherever every loop is at least a stretch of frames long, else one
// comb after the other through DampedComb::addChunk. Either way the results are the
// same bits: each comb's output is added to its group's sums frame by frame, in comb
// order, combs 0 to 3 to groupA and 4 to 7 to groupB.
#pragma once

#include <array>

#include "effects/ambience/comb_lanes.h"
#include "effects/ambience/damped_comb.h"

using CombBank = std::array<DampedComb, kCombLanes>;

void addCombBank(CombBank& combs, CombLanesRun run, const float* x, double* groupA, double* groupB, int frames);
