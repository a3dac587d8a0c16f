// CombLanes: the loops of eight damped combs side by side, one comb to a vector lane.
// Each lane does, frame by frame, exactly the arithmetic of DampedComb::addChunk for its
// comb: the same operations in the same order and precision, so the results are the
// same bits. The combs share their input and nothing else.
//
// The lanes leave the loop delays to their caller: a chunk may run in lanes only when
// every loop is at least a chunk long, so that no sample the chunk writes comes round
// within it. The caller reads the loop outputs for the chunk beforehand and stores the
// loop inputs afterwards.
//
//   fedBack  frames + 1 rows of kCombLanes floats: row 0 the output each loop gave last,
//            row n + 1 the output of frame n (what feeds back into frame n + 1)
//   looped   frames rows: what each loop takes in at frame n
//
// Two builds of the same source (dsp/vector_variant.h): the baseline one and the wide one.
#pragma once

inline constexpr int kCombLanes = 8;

struct CombLanes {
    float feedback[kCombLanes];
    float highDamp[kCombLanes];
    float lowDamp[kCombLanes];
    float differenceInput[kCombLanes];  // the previous inputs of the loop filters
    float sumInput[kCombLanes];
};

using CombLanesRun = void (*)(CombLanes& lanes, const float* x, const float* fedBack, float* looped, int frames);

void runCombLanesBaseline(CombLanes& lanes, const float* x, const float* fedBack, float* looped, int frames);
void runCombLanesWide(CombLanes& lanes, const float* x, const float* fedBack, float* looped, int frames);

// The build an instance created now runs.
CombLanesRun chosenCombLanes();
