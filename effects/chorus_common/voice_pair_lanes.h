// The two voices of a two-voice chorus through one chunk of frames side by side: voice A in
// lane 0 and voice B in lane 1 of pairs of doubles (dsp/double_lanes.h). The voices share
// nothing within a chunk, so each lane does exactly the arithmetic of one voice's step (the
// Lo Cut section, the loop input, the Cutoff low-pass and the line's interpolated read) in
// the same order and precision; the pre-delays and the lines' stores and reads stay one voice
// at a time, as they touch each voice's own memory. A near-silent loop input runs the voice
// on zero: the low-pass decays on zero and the line stores zero.
//
// Both lanes must have the same filters in use: the voices always share their corners.
#pragma once

#include <cstdint>

#include "dsp/delay_line.h"
#include "dsp/double_lanes.h"
#include "dsp/vector_variant.h"
#include "effects/chorus_common/chorus_voice.h"

namespace chorus {

// One chunk's signal: each voice's input, the frames' taps, where each voice's output goes.
struct VoicePairChunk {
    const float* inA;
    const float* inB;
    const InterpolatingDelayLine::Tap* tapsA;
    const InterpolatingDelayLine::Tap* tapsB;
    float* yA;
    float* yB;
    std::int32_t frames;
    double feedback;
};

using VoicePairRunner = void (*)(FilteredVoice::BlockState& a, FilteredVoice::BlockState& b,
                                 const VoicePairChunk& chunk);

namespace voice_lanes {

// The voices' states are copied into locals for the chunk, so that the lines' stores cannot
// touch them and they stay in registers.
template <bool kLoCut, bool kLowPass>
[[gnu::always_inline]] inline void runChunk(FilteredVoice::BlockState& voiceA, FilteredVoice::BlockState& voiceB,
                                            const VoicePairChunk& chunk) {
    FilteredVoice::BlockState a = voiceA;
    FilteredVoice::BlockState b = voiceB;
    const ButterworthFilter::BlockState& cutA = a.loCut;
    const ButterworthFilter::BlockState& cutB = b.loCut;
    const DoublePair a0{cutA.a0, cutB.a0}, a1{cutA.a1, cutB.a1}, a2{cutA.a2, cutB.a2};
    const DoublePair b1{cutA.b1, cutB.b1}, b2{cutA.b2, cutB.b2};
    DoublePair x1{cutA.x1, cutB.x1}, x2{cutA.x2, cutB.x2}, y1{cutA.y1, cutB.y1}, y2{cutA.y2, cutB.y2};
    const DoublePair inputGain{a.lowPass.a, b.lowPass.a}, stateGain{a.lowPass.b, b.lowPass.b};
    DoublePair lowPassed{a.lowPass.y, b.lowPass.y};
    DoublePair output{a.loop.output, b.loop.output};
    const double feedback = chunk.feedback;

    for (std::int32_t i = 0; i < chunk.frames; ++i) {
        DoublePair in{a.preDelay.processSample(chunk.inA[i]), b.preDelay.processSample(chunk.inB[i])};
        if constexpr (kLoCut) {
            const DoublePair out = roundedToFloat(a0 * in + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2);
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = out;
            in = out;
        }
        const DoublePair u = roundedToFloat(in + feedback * output);
        const LaneMask silent = silentLanes(u);
        DoublePair stored = zeroWhere(silent, u);
        if constexpr (kLowPass) {
            const DoublePair y = roundedToFloat(stateGain * lowPassed + inputGain * stored);
            lowPassed = zeroWhere(silentLanes(y), y);
            stored = zeroWhere(silent, lowPassed);
        }
        const FloatLanes toStore = floatsOf(stored);
        const InterpolatingDelayLine::Tap& tapA = chunk.tapsA[i];
        const InterpolatingDelayLine::Tap& tapB = chunk.tapsB[i];
        const auto readA = a.loop.line.storeAndRead(tapA.delayInSamples, toStore.first);
        const auto readB = b.loop.line.storeAndRead(tapB.delayInSamples, toStore.second);
        const DoublePair fraction{tapA.fraction, tapB.fraction};
        const DoublePair newer{readA.newer, readB.newer}, older{readA.older, readB.older};
        output = roundedToFloat((1.0 - fraction) * newer + fraction * older);
        const FloatLanes out = floatsOf(output);
        chunk.yA[i] = out.first;
        chunk.yB[i] = out.second;
    }

    for (int lane = 0; lane < 2; ++lane) {
        ButterworthFilter::BlockState& cut = lane == 0 ? a.loCut : b.loCut;
        cut.x1 = x1[lane];
        cut.x2 = x2[lane];
        cut.y1 = y1[lane];
        cut.y2 = y2[lane];
    }
    a.lowPass.y = static_cast<float>(lowPassed[0]);
    b.lowPass.y = static_cast<float>(lowPassed[1]);
    a.loop.output = static_cast<float>(output[0]);
    b.loop.output = static_cast<float>(output[1]);
    voiceA = a;
    voiceB = b;
}

template <bool kLoCut, bool kLowPass>
void runBaseline(FilteredVoice::BlockState& a, FilteredVoice::BlockState& b, const VoicePairChunk& chunk) {
    runChunk<kLoCut, kLowPass>(a, b, chunk);
}

template <bool kLoCut, bool kLowPass>
OPFX_WIDE_VARIANT void runWide(FilteredVoice::BlockState& a, FilteredVoice::BlockState& b,
                               const VoicePairChunk& chunk) {
    runChunk<kLoCut, kLowPass>(a, b, chunk);
}

template <bool kLoCut, bool kLowPass>
VoicePairRunner runnerFor(VectorVariant variant) {
    return variant == VectorVariant::wide ? runWide<kLoCut, kLowPass> : runBaseline<kLoCut, kLowPass>;
}

}  // namespace voice_lanes

// Whether both voices use the same filters, as the pair of lanes needs.
inline bool voicesPair(const FilteredVoice::BlockState& a, const FilteredVoice::BlockState& b) {
    return a.loCut.bypassed == b.loCut.bypassed && a.lowPass.bypassed == b.lowPass.bypassed;
}

// The runner of the voices' filters in use, in the given build.
inline VoicePairRunner voicePairRunner(VectorVariant variant, const FilteredVoice::BlockState& voices) {
    const bool loCut = !voices.loCut.bypassed;
    const bool lowPass = !voices.lowPass.bypassed;
    using namespace voice_lanes;
    if (loCut) return lowPass ? runnerFor<true, true>(variant) : runnerFor<true, false>(variant);
    return lowPass ? runnerFor<false, true>(variant) : runnerFor<false, false>(variant);
}

}  // namespace chorus
