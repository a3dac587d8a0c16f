// CombLanes: the loops of eight damped combs side by side, one comb to a vector lane.
// Each lane does, frame by frame, exactly the arithmetic of DampedComb::addChunk for its
// comb: the same operations in the same order and precision, so the results are the
// same bits. The combs share their input and nothing else.
//
// The lanes leave the loop delays to their caller: a stretch of frames may run in lanes
// only when every loop is at least that long, so that no sample the stretch writes comes
// round within it. The caller reads the loop outputs for the stretch beforehand, one comb
// to a column, and stores the loop inputs, which come back the same way, afterwards; the
// lanes turn them into frame rows and back, and add each comb's outputs to its group's
// sums frame by frame, in comb order.
//
// Three builds of the same source: the baseline one and the wide one of
// dsp/vector_variant.h, and on x86-64 a widest one for the 512-bit vector extensions
// (AVX-512F), which holds all eight lanes in one vector. Where the wide build is chosen
// and the processor has those extensions, the widest one runs instead, unless the
// environment holds it to the wide one (dsp/vector_variant.h).
#pragma once

inline constexpr int kCombLanes = 8;
// The most frames the lanes run at a time.
inline constexpr int kCombStretch = 64;

struct CombLanes {
    float feedback[kCombLanes];
    float highDamp[kCombLanes];
    float lowDamp[kCombLanes];
    float differenceInput[kCombLanes];  // the previous inputs of the loop filters
    float sumInput[kCombLanes];
    float lastOutput[kCombLanes];  // what each loop gave last
};

// One stretch of up to kCombStretch frames: the combs' input, what each loop gives in each
// frame (outputs[comb][frame]), what it takes in (inputs, filled by the lanes), and the
// sums of group A (combs 0 to 3) and group B (4 to 7) that the outputs are added to.
struct CombStretch {
    const float* x;
    const float (*outputs)[kCombStretch];
    float (*inputs)[kCombStretch];
    double* groupA;
    double* groupB;
    int frames;
};

using CombLanesRun = void (*)(CombLanes& lanes, const CombStretch& stretch);

void runCombLanesBaseline(CombLanes& lanes, const CombStretch& stretch);
void runCombLanesWide(CombLanes& lanes, const CombStretch& stretch);
void runCombLanesWidest(CombLanes& lanes, const CombStretch& stretch);

// Whether this processor can run the widest build.
bool widestCombLanesRun();

// The build an instance created now runs.
CombLanesRun chosenCombLanes();
