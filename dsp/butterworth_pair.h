// ButterworthPair: two second-order sections that filter the same input side by side, as a
// band split does (a low-pass and a high-pass at one crossover). It is made from the two
// sections' block states and, where the processor has pairs of doubles, runs both in the
// two lanes of one, so that one instruction does the work of both; every lane computes
// exactly what ButterworthFilter::BlockState::processSample computes, in the same order and
// precision. Only sections that both filter (neither bypassed) are paired; endBlock hands
// each lane's state back to its own section.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/butterworth_filter.h"

class ButterworthPair {
public:
    static bool canPair(const ButterworthFilter::BlockState& first, const ButterworthFilter::BlockState& second) {
        return !first.bypassed && !second.bypassed;
    }

    // Both sections' outputs for one input sample.
    struct Outputs {
        float first;
        float second;
    };

#if defined(__SSE2__)
    ButterworthPair(const ButterworthFilter::BlockState& first, const ButterworthFilter::BlockState& second)
        : a0(_mm_set_pd(second.a0, first.a0)),
          a1(_mm_set_pd(second.a1, first.a1)),
          a2(_mm_set_pd(second.a2, first.a2)),
          b1(_mm_set_pd(second.b1, first.b1)),
          b2(_mm_set_pd(second.b2, first.b2)),
          x1(_mm_set_pd(second.x1, first.x1)),
          x2(_mm_set_pd(second.x2, first.x2)),
          y1(_mm_set_pd(second.y1, first.y1)),
          y2(_mm_set_pd(second.y2, first.y2)) {}

    // out = a0*x + a1*x1 + a2*x2 - b1*y1 - b2*y2 in each lane, rounded to float.
    Outputs processSample(float x) {
        const __m128d in = _mm_set1_pd(x);
        const __m128d feedForward = _mm_add_pd(_mm_add_pd(_mm_mul_pd(a0, in), _mm_mul_pd(a1, x1)), _mm_mul_pd(a2, x2));
        const __m128 out = _mm_cvtpd_ps(_mm_sub_pd(_mm_sub_pd(feedForward, _mm_mul_pd(b1, y1)), _mm_mul_pd(b2, y2)));
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = _mm_cvtps_pd(out);
        return {_mm_cvtss_f32(out), _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1))};
    }

    void endBlock(ButterworthFilter::BlockState& first, ButterworthFilter::BlockState& second) const {
        first.x1 = _mm_cvtsd_f64(x1);
        first.x2 = _mm_cvtsd_f64(x2);
        first.y1 = _mm_cvtsd_f64(y1);
        first.y2 = _mm_cvtsd_f64(y2);
        second.x1 = _mm_cvtsd_f64(_mm_unpackhi_pd(x1, x1));
        second.x2 = _mm_cvtsd_f64(_mm_unpackhi_pd(x2, x2));
        second.y1 = _mm_cvtsd_f64(_mm_unpackhi_pd(y1, y1));
        second.y2 = _mm_cvtsd_f64(_mm_unpackhi_pd(y2, y2));
    }

private:
    __m128d a0, a1, a2, b1, b2;  // lane 0: the first section, lane 1: the second
    __m128d x1, x2, y1, y2;
#else
    ButterworthPair(const ButterworthFilter::BlockState& first, const ButterworthFilter::BlockState& second)
        : one(first), other(second) {}

    Outputs processSample(float x) { return {one.processSample(x), other.processSample(x)}; }

    void endBlock(ButterworthFilter::BlockState& first, ButterworthFilter::BlockState& second) const {
        first = one;
        second = other;
    }

private:
    ButterworthFilter::BlockState one;
    ButterworthFilter::BlockState other;
#endif
};
