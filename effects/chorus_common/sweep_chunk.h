// The sweep's taps for a chunk of frames: the LFO's value per frame turned into the tap at
// which each swept loop reads that frame. The sweep does not depend on the signal, so the
// loops take the taps of a whole chunk before they run the signal through them.
//
// Where the LFO's positions and the delays stay in range for the chunk (the usual case),
// the readings skip their floor and range checks, and two taps at a time are worked out side
// by side in the two lanes of the processor's pairs of doubles: the two voices' taps of a
// frame, or one voice's taps of two frames. Every lane does the arithmetic of WaveLfo's
// valueInRange and of SweptLoop::BlockState::sweepInRange in the same order and precision,
// so the taps are the same as one at a time. The loops read their lines at these taps alone,
// so the lanes leave a line's own last delay as it was. The LFO's values of the chunk come
// first and the taps from them after: two short chains of dependent steps per frame instead
// of one long one, so that more frames overlap. A chunk has at most kChunkFrames frames.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/delay_line.h"
#include "dsp/wave_lfo.h"
#include "dsp/wave_table.h"
#include "effects/chorus_common/chorus_voice.h"
#include "effects/common/swept_loop.h"

namespace chorus {

#if defined(__SSE2__)
namespace lanes {

// The LFO's values at two positions above 0 and below 2^51, as floats in lanes 0 and 1.
inline __m128 lfoValues(const float* table, __m128d p) {
    const __m128d twoTo52 = _mm_set1_pd(4503599627370496.0);
    const __m128d one = _mm_set1_pd(1.0);
    // Adding and taking away 2^52 rounds each position to a whole number within 1 of it, and
    // one below that where it rounded up is the floor.
    const __m128d rounded = _mm_add_pd(p, twoTo52);
    const __m128d above = _mm_cmpgt_pd(_mm_sub_pd(rounded, twoTo52), p);
    const __m128d floored = _mm_sub_pd(_mm_sub_pd(rounded, twoTo52), _mm_and_pd(above, one));
    // The floor's low bits, from the rounded sum's mantissa less one where it rounded up.
    const __m128i k = _mm_and_si128(_mm_add_epi64(_mm_castpd_si128(rounded), _mm_castpd_si128(above)),
                                    _mm_set1_epi64x(kWaveTableLength - 1));
    const int k0 = _mm_cvtsi128_si32(k);
    const int k1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 2));
    const __m128d fraction = _mm_sub_pd(p, floored);
    const __m128d t0 = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(table + k0), _mm_load_ss(table + k1)));
    const __m128d t1 = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(table + k0 + 1), _mm_load_ss(table + k1 + 1)));
    return _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(one, fraction), t0), _mm_mul_pd(fraction, t1)));
}

// Two taps from two LFO values: the delays' whole counts and their fractions.
struct Taps {
    __m128i whole;
    __m128d fraction;

    Taps(__m128 values, __m128d depth, __m128d base) {
        const __m128 delays = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(values), depth), base));
        const __m128d exact = _mm_cvtps_pd(delays);
        whole = _mm_cvtpd_epi32(_mm_sub_pd(exact, _mm_set1_pd(0.5)));
        fraction = _mm_sub_pd(exact, _mm_cvtepi32_pd(whole));
    }

    int wholeOf(int lane) const { return _mm_cvtsi128_si32(lane == 0 ? whole : _mm_shuffle_epi32(whole, 1)); }

    void store(int lane, InterpolatingDelayLine::Tap& tap) const {
        tap.delayInSamples = static_cast<unsigned>(wholeOf(lane));
        if (lane == 0) {
            _mm_storel_pd(&tap.fraction, fraction);
        } else {
            _mm_storeh_pd(&tap.fraction, fraction);
        }
    }
};

}  // namespace lanes

// One loop in range, two frames at a time: lane 0 the earlier frame, lane 1 the later.
inline void sweepFramePairsInRange(WaveLfo::BlockState& lfo, SweptLoop::BlockState& loop,
                                   InterpolatingDelayLine::Tap* taps, std::int32_t frames) {
    const std::int32_t pairs = frames / 2;
    double position = lfo.position;  // a local, so that the stores of the taps cannot touch it
    __m128 values[kChunkFrames / 2];
    for (std::int32_t j = 0; j < pairs; ++j) {
        const double next = position + lfo.step;
        values[j] = lanes::lfoValues(lfo.shapeTable, _mm_set_pd(next, position));
        position = next + lfo.step;
    }
    const __m128d depth = _mm_set1_pd(loop.depthInSamples);
    const __m128d base = _mm_set1_pd(loop.baseDelay);
    for (std::int32_t j = 0; j < pairs; ++j) {
        const lanes::Taps two(values[j], depth, base);
        two.store(0, taps[2 * j]);
        two.store(1, taps[2 * j + 1]);
    }
    lfo.position = position;
    if (frames % 2 != 0) taps[frames - 1] = loop.sweepInRange(lfo.tickInRange());
}

// Two loops in range: lane 0 is b, reading the LFO ahead by its phase offset, lane 1 is a.
inline void sweepVoicePairInRange(WaveLfo::BlockState& lfo, const SweptLoop::BlockState& a,
                                  InterpolatingDelayLine::Tap* tapsA, const SweptLoop::BlockState& b,
                                  InterpolatingDelayLine::Tap* tapsB, std::int32_t frames) {
    const __m128d ahead = _mm_set_pd(0.0, lfo.phaseOffset);
    double position = lfo.position;  // a local, so that the stores of the taps cannot touch it
    __m128 values[kChunkFrames];
    for (std::int32_t i = 0; i < frames; ++i) {
        values[i] = lanes::lfoValues(lfo.shapeTable, _mm_add_pd(_mm_set1_pd(position), ahead));
        position += lfo.step;
    }
    const __m128d depth = _mm_set_pd(a.depthInSamples, b.depthInSamples);
    const __m128d base = _mm_set_pd(a.baseDelay, b.baseDelay);
    for (std::int32_t i = 0; i < frames; ++i) {
        const lanes::Taps two(values[i], depth, base);
        two.store(0, tapsB[i]);
        two.store(1, tapsA[i]);
    }
    lfo.position = position;
}
#endif

// One swept loop, the LFO advancing per frame.
inline void sweepChunk(WaveLfo::BlockState& lfo, SweptLoop::BlockState& loop, InterpolatingDelayLine::Tap* taps,
                       std::int32_t frames) {
    // Local copies, so that the stores of the taps cannot touch the states.
    WaveLfo::BlockState sweep = lfo;
    SweptLoop::BlockState swept = loop;
    if (sweep.staysInRange(frames) && swept.sweepsInRange()) {
#if defined(__SSE2__)
        sweepFramePairsInRange(sweep, swept, taps, frames);
#else
        for (std::int32_t i = 0; i < frames; ++i) taps[i] = swept.sweepInRange(sweep.tickInRange());
#endif
    } else {
        for (std::int32_t i = 0; i < frames; ++i) taps[i] = swept.sweep(sweep.tick());
    }
    lfo = sweep;
    loop = swept;
}

// Two loops: per frame, b reads the LFO ahead by its phase offset, then a reads it and
// advances it.
inline void sweepChunk(WaveLfo::BlockState& lfo, SweptLoop::BlockState& a, InterpolatingDelayLine::Tap* tapsA,
                       SweptLoop::BlockState& b, InterpolatingDelayLine::Tap* tapsB, std::int32_t frames) {
    // Local copies, so that the stores of the taps cannot touch the states.
    WaveLfo::BlockState sweep = lfo;
    SweptLoop::BlockState sweptA = a;
    SweptLoop::BlockState sweptB = b;
    if (sweep.staysInRange(frames) && sweptA.sweepsInRange() && sweptB.sweepsInRange()) {
#if defined(__SSE2__)
        sweepVoicePairInRange(sweep, sweptA, tapsA, sweptB, tapsB, frames);
#else
        for (std::int32_t i = 0; i < frames; ++i) {
            tapsB[i] = sweptB.sweepInRange(sweep.valueAheadInRange());
            tapsA[i] = sweptA.sweepInRange(sweep.tickInRange());
        }
#endif
    } else {
        for (std::int32_t i = 0; i < frames; ++i) {
            tapsB[i] = sweptB.sweep(sweep.valueAhead());
            tapsA[i] = sweptA.sweep(sweep.tick());
        }
    }
    lfo = sweep;
    a = sweptA;
    b = sweptB;
}

}  // namespace chorus
