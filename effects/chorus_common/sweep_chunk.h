// The sweep's taps for a chunk of frames: the LFO's value per frame turned into the tap at
// which each swept loop reads that frame. The sweep does not depend on the signal, so the
// loops take the taps of a whole chunk before they run the signal through them.
//
// Where the LFO's positions and the delays stay in range for the chunk (the usual case),
// the readings skip their floor and range checks; with two loops, the two voices' taps of a
// frame are then worked out side by side in the two lanes of the processor's pairs of
// doubles. Every lane does the arithmetic of WaveLfo's valueInRange and of
// SweptLoop::BlockState::sweepInRange in the same order and precision, so the taps are the
// same as one at a time.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/delay_line.h"
#include "dsp/wave_lfo.h"
#include "dsp/wave_table.h"
#include "effects/chorus_common/chorus_voice.h"

namespace chorus {

// One swept loop, the LFO advancing per frame.
inline void sweepChunk(WaveLfo::BlockState& lfo, SweptLoop::BlockState& loop, InterpolatingDelayLine::Tap* taps,
                       std::int32_t frames) {
    // Local copies, so that the stores of the taps cannot touch the states.
    WaveLfo::BlockState sweep = lfo;
    SweptLoop::BlockState swept = loop;
    if (sweep.staysInRange(frames) && swept.sweepsInRange()) {
        for (std::int32_t i = 0; i < frames; ++i) taps[i] = swept.sweepInRange(sweep.tickInRange());
    } else {
        for (std::int32_t i = 0; i < frames; ++i) taps[i] = swept.sweep(sweep.tick());
    }
    lfo = sweep;
    loop = swept;
}

#if defined(__SSE2__)
// Two loops in range: lane 0 is b, reading the LFO ahead by its phase offset, lane 1 is a.
inline void sweepPairInRange(WaveLfo::BlockState& lfo, SweptLoop::BlockState& a, InterpolatingDelayLine::Tap* tapsA,
                             SweptLoop::BlockState& b, InterpolatingDelayLine::Tap* tapsB, std::int32_t frames) {
    const __m128d twoTo52 = _mm_set1_pd(4503599627370496.0);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d ahead = _mm_set_pd(0.0, lfo.phaseOffset);
    const __m128d depth = _mm_set_pd(a.depthInSamples, b.depthInSamples);
    const __m128d base = _mm_set_pd(a.baseDelay, b.baseDelay);
    const __m128i indexMask = _mm_set1_epi64x(kWaveTableLength - 1);
    const float* table = lfo.shapeTable;
    double position = lfo.position;  // a local, so that the stores of the taps cannot touch it
    // First the LFO's values of the chunk, then the taps from them: two short chains of
    // dependent steps per frame instead of one long one, so more frames overlap.
    __m128 values[kChunkFrames];  // lanes 0 and 1
    for (std::int32_t i = 0; i < frames; ++i) {
        // Both positions lie above 0 and below 2^51: adding and taking away 2^52 rounds each
        // to a whole number within 1 of it, and one below that where it rounded up is the floor.
        const __m128d p = _mm_add_pd(_mm_set1_pd(position), ahead);
        const __m128d rounded = _mm_add_pd(p, twoTo52);
        const __m128d above = _mm_cmpgt_pd(_mm_sub_pd(rounded, twoTo52), p);
        const __m128d floored = _mm_sub_pd(_mm_sub_pd(rounded, twoTo52), _mm_and_pd(above, one));
        // The floor's low bits, from the rounded sum's mantissa less one where it rounded up.
        const __m128i k = _mm_and_si128(_mm_add_epi64(_mm_castpd_si128(rounded), _mm_castpd_si128(above)), indexMask);
        const int kB = _mm_cvtsi128_si32(k);
        const int kA = _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 2));
        const __m128d fraction = _mm_sub_pd(p, floored);
        const __m128d t0 = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(table + kB), _mm_load_ss(table + kA)));
        const __m128d t1 = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(table + kB + 1), _mm_load_ss(table + kA + 1)));
        const __m128 m = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(one, fraction), t0), _mm_mul_pd(fraction, t1)));
        values[i] = m;
        position += lfo.step;
    }
    __m128 samples = _mm_setzero_ps();
    __m128i whole = _mm_setzero_si128();
    for (std::int32_t i = 0; i < frames; ++i) {
        samples = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(values[i]), depth), base));
        const __m128d exact = _mm_cvtps_pd(samples);
        whole = _mm_cvtpd_epi32(_mm_sub_pd(exact, half));
        const __m128d tapFraction = _mm_sub_pd(exact, _mm_cvtepi32_pd(whole));
        tapsB[i].delayInSamples = static_cast<unsigned>(_mm_cvtsi128_si32(whole));
        tapsA[i].delayInSamples = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1)));
        _mm_storel_pd(&tapsB[i].fraction, tapFraction);
        _mm_storeh_pd(&tapsA[i].fraction, tapFraction);
    }
    lfo.position = position;
    if (frames > 0) {
        // The lines keep the delay of the chunk's last frame.
        b.line.delayInSamples = _mm_cvtsi128_si32(whole);
        a.line.delayInSamples = _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1));
        b.line.wholeDelay = b.line.delayInSamples;
        a.line.wholeDelay = a.line.delayInSamples;
        b.line.exactDelay = _mm_cvtss_f32(samples);
        a.line.exactDelay = _mm_cvtss_f32(_mm_shuffle_ps(samples, samples, 1));
    }
}
#endif

// Two loops: per frame, b reads the LFO ahead by its phase offset, then a reads it and
// advances it.
inline void sweepChunk(WaveLfo::BlockState& lfo, SweptLoop::BlockState& a, InterpolatingDelayLine::Tap* tapsA,
                       SweptLoop::BlockState& b, InterpolatingDelayLine::Tap* tapsB, std::int32_t frames) {
    if (lfo.staysInRange(frames) && a.sweepsInRange() && b.sweepsInRange()) {
#if defined(__SSE2__)
        sweepPairInRange(lfo, a, tapsA, b, tapsB, frames);
        return;
#endif
    }
    // Local copies, so that the stores of the taps cannot touch the states.
    WaveLfo::BlockState sweep = lfo;
    SweptLoop::BlockState sweptA = a;
    SweptLoop::BlockState sweptB = b;
    if (sweep.staysInRange(frames) && sweptA.sweepsInRange() && sweptB.sweepsInRange()) {
        for (std::int32_t i = 0; i < frames; ++i) {
            tapsB[i] = sweptB.sweepInRange(sweep.valueAheadInRange());
            tapsA[i] = sweptA.sweepInRange(sweep.tickInRange());
        }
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
