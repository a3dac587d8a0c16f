// The tape echo's block in windows of frames, pass by pass, its two taps side by side: the
// long tap in lane 0 and the short tap in lane 1 of pairs of doubles (dsp/double_lanes.h).
// A window first reads the flutter oscillator for every frame, makes the taps' lengths whole
// and takes the lines' taps from them; then it runs the low cut and both loops (each lane
// doing exactly the arithmetic of its tap's loop input, high cut, store and interpolated
// read, in the same order and precision), and last mixes the window into the outputs. The
// passes that do not feed back go four frames at a time where they can.
//
// Where every tap of the window reaches back beyond the window's own stores, the loops read
// their taps before any store, run their chains skewed by a frame so that their latencies
// overlap, and store the window as one run. Elsewhere (a tap as short as the frame just
// stored) the lines' stores and reads stay in frame order, so such a tap reads what it
// always has.
//
// Both high cuts must be in the same setting: the taps always share their corner.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/butterworth_filter.h"
#include "dsp/delay_line.h"
#include "dsp/double_lanes.h"
#include "dsp/line_runs.h"
#include "dsp/silence_before_rounding.h"
#include "dsp/vector_variant.h"
#include "dsp/wave_lfo.h"
#include "effects/common/filtered_echo.h"
#include "effects/flutterecho/flutter_quads.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tape_echo {

using EchoTap = FilteredEcho<InterpolatingDelayLine>;

// The parts' states for one processing call.
struct EchoParts {
    ButterworthHighPass::BlockState lowCut;
    EchoTap::BlockState longTap;
    EchoTap::BlockState shortTap;
    WaveLfo::BlockState wobble;
    // The sum of every sample the call stores in a line times 0, long tap in lane 0: 0 while
    // all are finite, NaN from the first that is not on.
    DoublePair storedTimesZero{};

    // Whether every sample the call stored in the long line, and in the short one, is finite.
    bool longStoredFinite() const { return storedTimesZero[0] == 0.0; }
    bool shortStoredFinite() const { return storedTimesZero[1] == 0.0; }
};

// What stays the same over one processing call: the unwobbled delay and the flutter's span
// in samples, the crossed feedback, and the gains of the dry signal and of each tap per side.
struct EchoSettings {
    double baseDelay;
    float span;
    double loopGain;
    double direct;
    double aLeft, aRight, bLeft, bRight;
};

struct EchoBuffers {
    const float* in;
    float* left;
    float* right;
    std::int32_t frames;
};

using EchoRunner = void (*)(EchoParts& parts, const EchoSettings& settings, const EchoBuffers& buffers);

namespace lanes {

inline constexpr std::int32_t kWindow = 64;

// A tap length in whole samples, from its length rounded to float: the nearest integer with
// halves to even, so an odd length of the unwobbled delay reads one sample short. Below 2^23
// the rounding is that of adding and taking away 2^23 (in the current rounding mode, as
// nearbyint); larger floats and NaN are whole already or stay as they are.
inline float wholeTap(float value) {
    constexpr float kWholeStep = 8388608.0f;  // 2^23: floats from here on are whole
    const float rounded = std::copysign((std::fabs(value) + kWholeStep) - kWholeStep, value);
    return std::fabs(value) < kWholeStep ? rounded : value;
}

// Each lane rounded to a float and widened back, then +0 where that is at or below the
// silence level. The test is taken on the lanes before rounding (dsp/silence_before_rounding.h),
// so that it does not wait for the rounding, as one comparison of the magnitudes, whose mask
// serves as it stands.
inline DoublePair roundedAndFlushed(DoublePair v) {
    constexpr std::int64_t kMagnitudeBits = 0x7fffffffffffffff;
    const auto magnitude = std::bit_cast<DoublePair>(std::bit_cast<LaneMask>(v) & kMagnitudeBits);
    return zeroWhere(magnitude <= kSilentBeforeRounding, roundedToFloat(v));
}

// Both lanes rounded to floats, as static_cast<float> of each. On x86-64 in one pair
// conversion, as the portable form widens the pair to four lanes first.
inline FloatPair floatPairOf(DoublePair v) {
#if defined(__SSE2__)
    const __m128 rounded = _mm_cvtpd_ps(v);
    FloatPair pair;
    __builtin_memcpy(&pair, &rounded, sizeof pair);
    return pair;
#else
    return __builtin_convertvector(v, FloatPair);
#endif
}

using FloatQuad = float __attribute__((vector_size(16)));
using FloatQuadMask = std::int32_t __attribute__((vector_size(16)));

inline constexpr std::int32_t kQuad = 4;

inline FloatQuad loadQuad(const float* from) {
    FloatQuad v;
    __builtin_memcpy(&v, from, sizeof v);
    return v;
}

inline void storeQuad(float* to, FloatQuad v) { __builtin_memcpy(to, &v, sizeof v); }

// wholeTap of four lengths at once, each lane as wholeTap takes it: the magnitude rounded by
// adding and taking away 2^23, the sign put back (the rounded magnitude is never -0), and
// the length as it was where its magnitude is 2^23 or more, or no number.
inline FloatQuad wholeTaps(FloatQuad value) {
    constexpr float kWholeStep = 8388608.0f;
    const FloatQuadMask bits = std::bit_cast<FloatQuadMask>(value);
    const FloatQuadMask sign = bits & std::numeric_limits<std::int32_t>::min();
    const FloatQuad magnitude = std::bit_cast<FloatQuad>(bits & std::numeric_limits<std::int32_t>::max());
    const FloatQuad rounded = (magnitude + kWholeStep) - kWholeStep;
    const FloatQuadMask small = magnitude < kWholeStep;
    return std::bit_cast<FloatQuad>(((std::bit_cast<FloatQuadMask>(rounded) | sign) & small) | (bits & ~small));
}

// The lengths of a window made whole, four at a time and the rest one by one.
inline void makeWhole(float* lengths, std::int32_t frames) {
    std::int32_t i = 0;
    for (; i + kQuad <= frames; i += kQuad) storeQuad(lengths + i, wholeTaps(loadQuad(lengths + i)));
    for (; i < frames; ++i) lengths[i] = wholeTap(lengths[i]);
}

// The frames' taps of one line: whole delays and fractions, each in an array of its own so
// that a pass over the frames can take them in vector lanes.
struct TapColumns {
    unsigned delay[kWindow];
    double fraction[kWindow];
};

// What one window's passes hand on to each other.
struct Window {
    float wobble[kWindow];
    float longLength[kWindow];
    float shortLength[kWindow];
    TapColumns longTaps;
    TapColumns shortTaps;
    // Each frame's reads of both taps, short tap first (the crossed order), and the samples
    // both lines store, long tap first.
    FloatPair fromTaps[kWindow];
    FloatPair toLines[kWindow];
    float cutIn[kWindow];
    float toLong[kWindow];
    float toShort[kWindow];
    std::int32_t frames;
};

// The flutter oscillator's reading for every frame; kInRange where its positions are known to
// stay in range (WaveLfo::BlockState::staysInRange).
template <bool kInRange>
[[gnu::always_inline]] inline void tickOscillator(WaveLfo::BlockState& lfo, Window& w) {
    WaveLfo::BlockState wobble = lfo;
    if constexpr (kInRange) {
        tickInRangeByQuads(wobble, w.wobble, w.frames);
    } else {
        for (std::int32_t i = 0; i < w.frames; ++i) w.wobble[i] = wobble.tick();
    }
    lfo = wobble;
}

// Both taps' lengths in whole samples: the long tap at the wobbled delay, the short at half.
[[gnu::always_inline]] inline void takeLengths(const EchoSettings& settings, Window& w) {
    const double baseDelay = settings.baseDelay;
    const double span = settings.span;
    for (std::int32_t i = 0; i < w.frames; ++i) {
        const double d = baseDelay + static_cast<double>(w.wobble[i]) * span;
        w.longLength[i] = static_cast<float>(d - 0.5);
        w.shortLength[i] = static_cast<float>(d * 0.5 - 0.5);
    }
    makeWhole(w.longLength, w.frames);
    makeWhole(w.shortLength, w.frames);
}

// Whether every length of a window lies within 2^24 samples either way, where the line
// takes it without holding it in range.
inline bool lengthsInRange(const float* lengths, std::int32_t frames) {
    constexpr float kLimit = 16777216.0f;
    FloatQuadMask inside = ~FloatQuadMask{};
    std::int32_t i = 0;
    for (; i + kQuad <= frames; i += kQuad) {
        const FloatQuad v = loadQuad(lengths + i);
        inside &= (v > -kLimit) & (v < kLimit);
    }
    bool inRange = inside[0] != 0 && inside[1] != 0 && inside[2] != 0 && inside[3] != 0;
    for (; i < frames; ++i) inRange = inRange && lengths[i] > -kLimit && lengths[i] < kLimit;
    return inRange;
}

// The taps of a window's lengths, as the line's setFractionalDelay and tap() give them. Where
// every length is in range, the whole delay is rounded with halves to even by adding and
// taking away 2^52 with the value's sign, as the line's rounding conversion rounds, so the
// frames can go through in vector lanes.
[[gnu::always_inline]] inline void takeTaps(InterpolatingDelayLine::BlockState& line, const float* lengths,
                                            TapColumns& taps, std::int32_t frames) {
    if (!lengthsInRange(lengths, frames)) {
        InterpolatingDelayLine::BlockState reader = line;
        for (std::int32_t i = 0; i < frames; ++i) {
            reader.setFractionalDelay(lengths[i]);
            const InterpolatingDelayLine::Tap tap = reader.tap();
            taps.delay[i] = tap.delayInSamples;
            taps.fraction[i] = tap.fraction;
        }
        line = reader;
        return;
    }
    for (std::int32_t i = 0; i < frames; ++i) {
        const double exact = lengths[i];
        const double half = exact - 0.5;
        const double shift = std::copysign(4503599627370496.0, half);  // 2^52
        const double whole = (half + shift) - shift;
        taps.delay[i] = static_cast<unsigned>(static_cast<int>(whole));
        taps.fraction[i] = exact - whole;
    }
    const std::int32_t last = frames - 1;
    line.delayInSamples = static_cast<int>(taps.delay[last]);
    line.wholeDelay = static_cast<int>(taps.delay[last]);
    line.exactDelay = lengths[last];
}

// The low cut and both loops' high cuts over a window, frame by frame: what each frame
// stores in the lines, from its input and the other tap's previous output.
template <bool kHighCut>
struct LoopFilters {
    ButterworthHighPass::BlockState cut;
    DoublePair inputGain, stateGain;
    DoublePair first, second;
    double loopGain;
    DoublePair storedTimesZero;

    LoopFilters(const EchoParts& parts, double gain)
        : cut(parts.lowCut),
          inputGain{parts.longTap.lowPass.a, parts.shortTap.lowPass.a},
          stateGain{parts.longTap.lowPass.b, parts.shortTap.lowPass.b},
          first{parts.longTap.lowPass.y, parts.shortTap.lowPass.y},
          second{parts.longTap.lowPass.y2, parts.shortTap.lowPass.y2},
          loopGain(gain),
          storedTimesZero(parts.storedTimesZero) {}

    // The low cut of a frame's input.
    [[gnu::always_inline]] float lowCut(float in) { return cut.processSample(in); }

    // Both loops' inputs for a frame of the low cut's output, through their first high-cut
    // sections, long tap in lane 0.
    [[gnu::always_inline]] DoublePair firstSection(float cutIn, DoublePair crossed) {
        const DoublePair s = roundedAndFlushed(static_cast<double>(cutIn) + loopGain * crossed);
        if constexpr (kHighCut) {
            first = roundedAndFlushed(stateGain * first + inputGain * s);
            return first;
        }
        return s;
    }

    // What the lines store for a frame, from its first sections' output.
    [[gnu::always_inline]] DoublePair secondSection(DoublePair fromFirst) {
        if constexpr (kHighCut) {
            second = roundedAndFlushed(stateGain * second + inputGain * fromFirst);
            return second;
        }
        return fromFirst;
    }

    // Both lines' samples for a frame, as floats widened back, long tap in lane 0, watched
    // for being finite.
    [[gnu::always_inline]] DoublePair stored(float in, DoublePair crossed) {
        const DoublePair s = secondSection(firstSection(lowCut(in), crossed));
        storedTimesZero += s * 0.0;
        return s;
    }

    void handBack(EchoParts& parts) const {
        parts.longTap.lowPass.y = static_cast<float>(first[0]);
        parts.shortTap.lowPass.y = static_cast<float>(first[1]);
        parts.longTap.lowPass.y2 = static_cast<float>(second[0]);
        parts.shortTap.lowPass.y2 = static_cast<float>(second[1]);
        parts.lowCut = cut;
        parts.storedTimesZero = storedTimesZero;
    }
};

// Both loops over the window, each frame storing in the lines and then reading its taps,
// so that a tap shorter than the window reads what the window stored.
template <bool kHighCut>
[[gnu::always_inline]] inline void runLoopsInFrameOrder(EchoParts& parts, double loopGain, const float* in,
                                                        Window& w) {
    LoopFilters<kHighCut> filters(parts, loopGain);
    InterpolatingDelayLine::BlockState longLine = parts.longTap.line;
    InterpolatingDelayLine::BlockState shortLine = parts.shortTap.line;
    // Each loop takes the other tap's previous output.
    DoublePair crossed{parts.shortTap.output, parts.longTap.output};
    for (std::int32_t i = 0; i < w.frames; ++i) {
        const FloatPair toStore = __builtin_convertvector(filters.stored(in[i], crossed), FloatPair);
        const auto readLong = longLine.storeAndRead(w.longTaps.delay[i], toStore[0]);
        const auto readShort = shortLine.storeAndRead(w.shortTaps.delay[i], toStore[1]);
        const DoublePair fraction{w.shortTaps.fraction[i], w.longTaps.fraction[i]};
        const DoublePair newer{readShort.newer, readLong.newer}, older{readShort.older, readLong.older};
        w.fromTaps[i] = floatPairOf((1.0 - fraction) * newer + fraction * older);
        crossed = __builtin_convertvector(w.fromTaps[i], DoublePair);
    }
    filters.handBack(parts);
    parts.longTap.line = longLine;
    parts.shortTap.line = shortLine;
}

// Whether every frame's tap of the window reaches back beyond the samples the window
// stores before it, without going round the whole line: then no frame reads what the
// window stores, and the taps can all be read before the window's stores.
inline bool tapsReachBeforeWindow(const InterpolatingDelayLine::BlockState& line, const TapColumns& taps,
                                  std::int32_t frames) {
    const unsigned mask = line.mask;
    unsigned clear = 1u;
    for (std::int32_t i = 0; i < frames; ++i) {
        const unsigned delay = taps.delay[i] & mask;
        clear &= static_cast<unsigned>(delay > static_cast<unsigned>(i)) & static_cast<unsigned>(delay < mask);
    }
    return clear != 0u;
}

// A window's samples stored in a line as one run, and the line's positions as its
// one-sample steps leave them.
inline void storeRun(InterpolatingDelayLine::BlockState& line, const TapColumns& taps, const float* samples,
                     std::int32_t frames) {
    const unsigned write = line.currentSamplePos & line.mask;
    writeLineRun(line.buffer, line.mask, write, samples, frames);
    const unsigned last = write + static_cast<unsigned>(frames - 1);
    line.delayLinePos = (last - taps.delay[frames - 1]) & line.mask;
    line.currentSamplePos = (last + 1u) & line.mask;
}

// Frame i's reads of both taps from lines the window has not yet stored in, each lane
// interpolated as the line's one-sample step reads it; the crossed feedback they make.
[[gnu::always_inline]] inline DoublePair readBothTaps(const InterpolatingDelayLine::BlockState& longLine,
                                                      const InterpolatingDelayLine::BlockState& shortLine,
                                                      Window& w, std::int32_t i) {
    const unsigned frame = static_cast<unsigned>(i);
    const unsigned longNewer = (longLine.currentSamplePos + frame - w.longTaps.delay[i]) & longLine.mask;
    const unsigned shortNewer = (shortLine.currentSamplePos + frame - w.shortTaps.delay[i]) & shortLine.mask;
    const DoublePair fraction{w.shortTaps.fraction[i], w.longTaps.fraction[i]};
    const DoublePair newer{shortLine.buffer[shortNewer], longLine.buffer[longNewer]};
    const DoublePair older{shortLine.buffer[(shortNewer - 1u) & shortLine.mask],
                           longLine.buffer[(longNewer - 1u) & longLine.mask]};
    w.fromTaps[i] = floatPairOf((1.0 - fraction) * newer + fraction * older);
    return __builtin_convertvector(w.fromTaps[i], DoublePair);
}

// How many frames the low cut runs ahead of the first high-cut sections.
inline constexpr std::int32_t kLowCutLead = 1;

// Both loops over a window whose taps all reach before it, into the window's runs of
// samples to store. The chains run skewed, each a frame or more ahead of the one it feeds:
// the low cut ahead of the first sections, these and the taps' reads (the next frame's
// crossed feedback) ahead of the second sections, so that each step starts on values made
// an iteration before and the chains' latencies overlap.
template <bool kHighCut, bool kLowCut>
[[gnu::always_inline]] inline void runSkewedLoops(EchoParts& parts, double loopGain, const float* in, Window& w) {
    LoopFilters<kHighCut> filters(parts, loopGain);
    const InterpolatingDelayLine::BlockState longLine = parts.longTap.line, shortLine = parts.shortTap.line;
    const std::int32_t frames = w.frames;
    const float* cutIn = kLowCut ? w.cutIn : in;
    if constexpr (kLowCut) {
        for (std::int32_t i = 0; i <= std::min(kLowCutLead, frames - 1); ++i) w.cutIn[i] = filters.lowCut(in[i]);
    }
    DoublePair fromFirst = filters.firstSection(cutIn[0], DoublePair{parts.shortTap.output, parts.longTap.output});
    DoublePair crossed = readBothTaps(longLine, shortLine, w, 0);
    for (std::int32_t i = 1; i < frames; ++i) {
        if constexpr (kLowCut) {
            if (i + kLowCutLead < frames) w.cutIn[i + kLowCutLead] = filters.lowCut(in[i + kLowCutLead]);
        }
        const DoublePair next = filters.firstSection(cutIn[i], crossed);
        crossed = readBothTaps(longLine, shortLine, w, i);
        w.toLines[i - 1] = floatPairOf(filters.secondSection(fromFirst));
        fromFirst = next;
    }
    w.toLines[frames - 1] = floatPairOf(filters.secondSection(fromFirst));
    filters.handBack(parts);
}

// The window's samples for the lines sorted into one run for each, and their sum times 0
// for each line, long tap in lane 0: 0 while all are finite, NaN from the first that is not.
// Each sample is a float exactly, so the sum in floats says what one in doubles would.
[[gnu::always_inline]] inline DoublePair sortedAndWatched(Window& w) {
    FloatPair timesZero{};
    for (std::int32_t i = 0; i < w.frames; ++i) {
        w.toLong[i] = w.toLines[i][0];
        w.toShort[i] = w.toLines[i][1];
        timesZero += w.toLines[i] * 0.0f;
    }
    return __builtin_convertvector(timesZero, DoublePair);
}

// Both loops over a window whose taps all reach before it: the reads and loops first, then
// the stores as runs, which no frame of the window reads.
template <bool kHighCut>
[[gnu::always_inline]] inline void runLoopsBeforeStores(EchoParts& parts, double loopGain, const float* in,
                                                        Window& w) {
    if (parts.lowCut.bypassed) {
        runSkewedLoops<kHighCut, false>(parts, loopGain, in, w);
    } else {
        runSkewedLoops<kHighCut, true>(parts, loopGain, in, w);
    }
    parts.storedTimesZero += sortedAndWatched(w);
    storeRun(parts.longTap.line, w.longTaps, w.toLong, w.frames);
    storeRun(parts.shortTap.line, w.shortTaps, w.toShort, w.frames);
}

template <bool kHighCut>
[[gnu::always_inline]] inline void runLoops(EchoParts& parts, double loopGain, const float* in, Window& w) {
    if (tapsReachBeforeWindow(parts.longTap.line, w.longTaps, w.frames) &&
        tapsReachBeforeWindow(parts.shortTap.line, w.shortTaps, w.frames)) {
        runLoopsBeforeStores<kHighCut>(parts, loopGain, in, w);
    } else {
        runLoopsInFrameOrder<kHighCut>(parts, loopGain, in, w);
    }
    parts.longTap.output = w.fromTaps[w.frames - 1][1];
    parts.shortTap.output = w.fromTaps[w.frames - 1][0];
}

// The dry signal and both taps into each side's output.
template <typename Mode>
[[gnu::always_inline]] inline void mix(const EchoSettings& settings, const Window& w, const float* in, float* left,
                                       float* right) {
    const double direct = settings.direct;
    const double aLeft = settings.aLeft, aRight = settings.aRight, bLeft = settings.bLeft, bRight = settings.bRight;
    for (std::int32_t i = 0; i < w.frames; ++i) {
        const double drySignal = direct * in[i];
        const auto fromA = static_cast<double>(w.fromTaps[i][1]);
        const auto fromB = static_cast<double>(w.fromTaps[i][0]);
        Mode::store(left[i], static_cast<float>(drySignal + fromA * aLeft + fromB * bLeft));
        Mode::store(right[i], static_cast<float>(drySignal + fromA * aRight + fromB * bRight));
    }
}

template <typename Mode, bool kHighCut>
[[gnu::always_inline]] inline void runBlock(EchoParts& parts, const EchoSettings& settings,
                                            const EchoBuffers& buffers) {
    Window w;
    for (std::int32_t start = 0; start < buffers.frames; start += kWindow) {
        w.frames = std::min(kWindow, buffers.frames - start);
        const float* in = buffers.in + start;
        if (parts.wobble.staysInRange(w.frames)) {
            tickOscillator<true>(parts.wobble, w);
        } else {
            tickOscillator<false>(parts.wobble, w);
        }
        takeLengths(settings, w);
        takeTaps(parts.longTap.line, w.longLength, w.longTaps, w.frames);
        takeTaps(parts.shortTap.line, w.shortLength, w.shortTaps, w.frames);
        runLoops<kHighCut>(parts, settings.loopGain, in, w);
        mix<Mode>(settings, w, in, buffers.left + start, buffers.right + start);
    }
}

template <typename Mode, bool kHighCut>
void runBaseline(EchoParts& parts, const EchoSettings& settings, const EchoBuffers& buffers) {
    runBlock<Mode, kHighCut>(parts, settings, buffers);
}

template <typename Mode, bool kHighCut>
OPFX_WIDE_VARIANT void runWide(EchoParts& parts, const EchoSettings& settings, const EchoBuffers& buffers) {
    runBlock<Mode, kHighCut>(parts, settings, buffers);
}

}  // namespace lanes

// The runner for the high cuts' setting, in the given build.
template <typename Mode>
EchoRunner echoRunner(VectorVariant variant, bool highCut) {
    if (variant == VectorVariant::wide) {
        return highCut ? lanes::runWide<Mode, true> : lanes::runWide<Mode, false>;
    }
    return highCut ? lanes::runBaseline<Mode, true> : lanes::runBaseline<Mode, false>;
}

}  // namespace tape_echo
