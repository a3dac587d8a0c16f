// ButterworthPair: two second-order sections that filter the same input side by side, as a
// band split does (a low-pass and a high-pass at one crossover). It is made from the two
// sections' block states and runs both in the two lanes of a pair of doubles, so that one
// instruction does the work of both; every lane computes exactly what
// ButterworthFilter::BlockState::processSample computes, in the same order and precision.
// Only sections that both filter (neither bypassed) are paired; endBlock hands each lane's
// state back to its own section.
#pragma once

#include "dsp/butterworth_filter.h"

class ButterworthPair {
public:
    ButterworthPair(const ButterworthFilter::BlockState& first, const ButterworthFilter::BlockState& second)
        : a0{first.a0, second.a0},
          a1{first.a1, second.a1},
          a2{first.a2, second.a2},
          b1{first.b1, second.b1},
          b2{first.b2, second.b2},
          x1{first.x1, second.x1},
          x2{first.x2, second.x2},
          y1{first.y1, second.y1},
          y2{first.y2, second.y2} {}

    static bool canPair(const ButterworthFilter::BlockState& first, const ButterworthFilter::BlockState& second) {
        return !first.bypassed && !second.bypassed;
    }

    // Both sections' outputs for one input sample.
    struct Outputs {
        float first;
        float second;
    };

    Outputs processSample(float x) {
        const double wide = x;
        const Lanes in = {wide, wide};
        const FloatLanes out = __builtin_convertvector(a0 * in + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2, FloatLanes);
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = __builtin_convertvector(out, Lanes);
        return {out[0], out[1]};
    }

    void endBlock(ButterworthFilter::BlockState& first, ButterworthFilter::BlockState& second) const {
        first.x1 = x1[0];
        first.x2 = x2[0];
        first.y1 = y1[0];
        first.y2 = y2[0];
        second.x1 = x1[1];
        second.x2 = x2[1];
        second.y1 = y1[1];
        second.y2 = y2[1];
    }

private:
    using Lanes = double __attribute__((vector_size(16)));
    using FloatLanes = float __attribute__((vector_size(8)));

    Lanes a0, a1, a2, b1, b2;
    Lanes x1, x2, y1, y2;
};
