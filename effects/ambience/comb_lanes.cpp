#include "effects/ambience/comb_lanes.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dsp/frame_transpose.h"
#include "dsp/silence_before_rounding.h"
#include "dsp/vector_variant.h"

namespace {

// The lanes run in groups as wide as a build's double vectors: pairs in the baseline
// build, fours in the wide one and all eight in the widest one on x86-64.
#if defined(__x86_64__)
constexpr int kWideGroupLanes = 4;
constexpr int kWidestGroupLanes = 8;
#define OPFX_WIDEST_COMB_LANES __attribute__((target("avx512f")))
#else
constexpr int kWideGroupLanes = 2;
constexpr int kWidestGroupLanes = 2;
#define OPFX_WIDEST_COMB_LANES
#endif

// The vector types of a group (spelt out per width: a vector size taken from a template
// argument is not carried into the type).
template <int kLanes>
struct Vectors;

template <>
struct Vectors<2> {
    using Floats = float __attribute__((vector_size(2 * sizeof(float))));
    using Doubles = double __attribute__((vector_size(2 * sizeof(double))));
    using Bits = std::int64_t __attribute__((vector_size(2 * sizeof(double))));
};

template <>
struct Vectors<8> {
    using Floats = float __attribute__((vector_size(8 * sizeof(float))));
    using Doubles = double __attribute__((vector_size(8 * sizeof(double))));
    using Bits = std::int64_t __attribute__((vector_size(8 * sizeof(double))));
};

template <>
struct Vectors<4> {
    using Floats = float __attribute__((vector_size(4 * sizeof(float))));
    using Doubles = double __attribute__((vector_size(4 * sizeof(double))));
    using Bits = std::int64_t __attribute__((vector_size(4 * sizeof(double))));
};

// Frame by frame a comb computes v = x + g·fed back, h = v − kB·(previous v) and
// l = h + kA·(previous h), each rounded to float, and a silent l clears both previous
// inputs. Only the clears tie one frame to the next, so h is worked out both ways ahead
// of them, after a clear (previous v = +0) and without one, and the clear of the frame
// before picks between the two; the chain left from frame to frame is the sum filter's
// product and sum and the silence test. Every value is rounded as the comb rounds it.
template <int kLanes>
struct Group {
    using Doubles = typename Vectors<kLanes>::Doubles;
    Doubles feedback;
    Doubles highDamp;
    Doubles lowDamp;
    Doubles lowDampOfCleared;
    Doubles previousV;  // as it was, cleared or not
    Doubles sumInput;   // the previous h as the sum filter holds it
    typename Vectors<kLanes>::Bits audible;  // whether the previous frame left the filters as they were
};

// Widened lane by lane, which compilers turn into one conversion more readily than a
// vector conversion.
template <typename Doubles, typename Floats>
[[gnu::always_inline]] inline void widen(Doubles& wide, const Floats& floats) {
    constexpr int kLanes = sizeof(Floats) / sizeof(float);
    if constexpr (kLanes == 8)
        wide = Doubles{floats[0], floats[1], floats[2], floats[3], floats[4], floats[5], floats[6], floats[7]};
    else if constexpr (kLanes == 4) wide = Doubles{floats[0], floats[1], floats[2], floats[3]};
    else wide = Doubles{floats[0], floats[1]};
}

// To float and back: the value rounded as a float holds it.
template <typename Doubles>
[[gnu::always_inline]] inline void roundToFloat(Doubles& value) {
    using Floats = typename Vectors<sizeof(Doubles) / sizeof(double)>::Floats;
    widen(value, __builtin_convertvector(value, Floats));
}

template <typename Doubles>
[[gnu::always_inline]] inline void load(Doubles& wide, const float* from) {
    typename Vectors<sizeof(Doubles) / sizeof(double)>::Floats floats;
    std::memcpy(&floats, from, sizeof floats);
    widen(wide, floats);
}

template <int kLanes>
[[gnu::always_inline]] inline void begin(Group<kLanes>& group, const CombLanes& lanes, int first) {
    load(group.feedback, lanes.feedback + first);
    load(group.highDamp, lanes.highDamp + first);
    load(group.lowDamp, lanes.lowDamp + first);
    load(group.previousV, lanes.differenceInput + first);
    load(group.sumInput, lanes.sumInput + first);
    group.lowDampOfCleared = group.lowDamp * 0.0;
    group.audible = ~typename Vectors<kLanes>::Bits{};  // the state handed in already holds any clear
}

// kPlainClear: kB·0 is +0 in every lane, as it is for every finite kB above 0, so that h
// after a clear is v itself, already a float.
template <bool kPlainClear, int kLanes>
[[gnu::always_inline]] inline void step(Group<kLanes>& group, double x, const float* fedBack, float* looped) {
    using Floats = typename Vectors<kLanes>::Floats;
    using Doubles = typename Vectors<kLanes>::Doubles;
    using Bits = typename Vectors<kLanes>::Bits;
    Doubles last;
    load(last, fedBack);
    Doubles v = x + group.feedback * last;
    roundToFloat(v);
    Doubles hHeld = v - group.lowDamp * group.previousV;
    roundToFloat(hHeld);
    Doubles hCleared = v;
    if constexpr (!kPlainClear) {
        hCleared = v - group.lowDampOfCleared;
        roundToFloat(hCleared);
    }
    group.previousV = v;
    const Doubles h = (Doubles)(((Bits)hHeld & group.audible) | ((Bits)hCleared & ~group.audible));
    const Doubles l = h + group.highDamp * group.sumInput;
    // A silent loop signal goes in as +0 and clears both filters; a NaN is not silent.
    constexpr Bits kMagnitude = ~Bits{} & std::numeric_limits<std::int64_t>::max();
    group.audible = ~((Doubles)((Bits)l & kMagnitude) <= kSilentBeforeRounding);
    group.sumInput = (Doubles)((Bits)h & group.audible);
    const Floats in = __builtin_convertvector((Doubles)((Bits)l & group.audible), Floats);
    std::memcpy(looped, &in, sizeof in);
}

template <int kLanes>
[[gnu::always_inline]] inline void end(const Group<kLanes>& group, CombLanes& lanes, int first) {
    using Floats = typename Vectors<kLanes>::Floats;
    using Doubles = typename Vectors<kLanes>::Doubles;
    using Bits = typename Vectors<kLanes>::Bits;
    const Floats differenceInput = __builtin_convertvector((Doubles)((Bits)group.previousV & group.audible), Floats);
    const Floats sumInput = __builtin_convertvector(group.sumInput, Floats);
    std::memcpy(lanes.differenceInput + first, &differenceInput, sizeof differenceInput);
    std::memcpy(lanes.sumInput + first, &sumInput, sizeof sumInput);
}

template <bool kPlainClear, int kLanes>
[[gnu::always_inline]] inline void runFrames(Group<kLanes>* groups, const float* x, const float* fedBack,
                                             float* looped, int frames) {
    for (int n = 0; n < frames; ++n) {
        const double in = x[n];
        for (int k = 0; k < kCombLanes / kLanes; ++k) {
            const int first = n * kCombLanes + k * kLanes;
            step<kPlainClear>(groups[k], in, fedBack + first, looped + first);
        }
    }
}

// Each group's sums take its combs' outputs frame by frame, in comb order.
[[gnu::always_inline]] inline void addGroup(const float (*outputs)[kCombStretch], double* sums, int frames) {
    for (int n = 0; n < frames; ++n) {
        double sum = sums[n];
        for (int i = 0; i < kCombLanes / 2; ++i) sum += outputs[i][n];
        sums[n] = sum;
    }
}

// The lanes' stretch, inlined into each build so that each compiles it for its own vectors.
// The lanes read frame rows: fedBack row 0 the output each loop gave last, row n + 1 the
// output of frame n (what feeds back into frame n + 1); looped row n what each loop takes
// in at frame n.
template <int kLanes>
[[gnu::always_inline]] inline void runLanes(CombLanes& lanes, const CombStretch& stretch) {
    static_assert(kCombLanes % kLanes == 0);
    const int frames = stretch.frames;
    alignas(32) float fedBack[(kCombStretch + 1) * kCombLanes];
    alignas(32) float looped[kCombStretch * kCombLanes];
    std::memcpy(fedBack, lanes.lastOutput, sizeof lanes.lastOutput);
    columnsToRows<kCombLanes>(&stretch.outputs[0][0], kCombStretch, fedBack + kCombLanes, frames);

    Group<kLanes> groups[kCombLanes / kLanes];
    for (int k = 0; k < kCombLanes / kLanes; ++k) begin(groups[k], lanes, k * kLanes);
    bool plainClear = true;
    for (float k : lanes.lowDamp) plainClear = plainClear && std::bit_cast<std::uint64_t>(k * 0.0) == 0u;
    if (plainClear) runFrames<true>(groups, stretch.x, fedBack, looped, frames);
    else runFrames<false>(groups, stretch.x, fedBack, looped, frames);
    for (int k = 0; k < kCombLanes / kLanes; ++k) end(groups[k], lanes, k * kLanes);

    rowsToColumns<kCombLanes>(looped, &stretch.inputs[0][0], kCombStretch, frames);
    std::memcpy(lanes.lastOutput, fedBack + frames * kCombLanes, sizeof lanes.lastOutput);
    addGroup(stretch.outputs, stretch.groupA, frames);
    addGroup(stretch.outputs + kCombLanes / 2, stretch.groupB, frames);
}

}  // namespace

void runCombLanesBaseline(CombLanes& lanes, const CombStretch& stretch) { runLanes<2>(lanes, stretch); }

OPFX_WIDE_VARIANT void runCombLanesWide(CombLanes& lanes, const CombStretch& stretch) {
    runLanes<kWideGroupLanes>(lanes, stretch);
}

OPFX_WIDEST_COMB_LANES void runCombLanesWidest(CombLanes& lanes, const CombStretch& stretch) {
    runLanes<kWidestGroupLanes>(lanes, stretch);
}

bool widestCombLanesRun() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx512f");
#else
    return false;  // the same code as the wide build
#endif
}

CombLanesRun chosenCombLanes() {
    if (chosenVectorVariant() == VectorVariant::baseline) return runCombLanesBaseline;
    return widestCombLanesRun() && widestVariantAllowed() ? runCombLanesWidest : runCombLanesWide;
}
