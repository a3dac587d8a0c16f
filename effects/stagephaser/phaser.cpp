#include "effects/stagephaser/phaser.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dsp/finite_state.h"
#include "dsp/pi.h"
#include "dsp/silence.h"
#include "dsp/swept_allpass.h"
#include "dsp/vector_variant.h"
#include "effects/stagephaser/chain_pair.h"
#include "framework/output_mode.h"

using namespace phaser;

namespace {

// A sample the silence rule skips adds nothing; the replacing call still writes
// a zero there, so that it equals the accumulating call on cleared outputs.
template <typename Output>
void storeNothing(float& output) {
    if constexpr (std::is_same_v<Output, WriteToOutput>) output = 0.0f;
}

// What a Bi-Phase block needs beside the chains and the sweep.
struct BiPhaseBlock {
    const float* in;
    float* left;
    float* right;
    std::int32_t frames;
    double dry;
    double wet;
    double feedback;
    SweepLimits limits;
};

// Bi-Phase: both chains through the block side by side (chain_pair.h), the feedback taken
// from chain A; chain A's output goes left and chain B's right.
template <typename Output, int kStages>
[[gnu::always_inline]] inline void runBiPhaseBlock(AllpassChain& chainA, AllpassChain& chainB,
                                                   SweepPosition& positionA, SweepPosition& positionB,
                                                   const BiPhaseBlock& block) {
    constexpr bool kAllEight = kStages > 4;
    ChainPair chains(chainA, chainB);
    for (std::int32_t i = 0; i < block.frames; ++i) {
        const float x = block.in[i];
        const float u = static_cast<float>(x + block.feedback * chains.outputA(4));
        FloatLanes out;
        if (isSilent(u)) {
            if (chains.outputA(8) == 0.0f) {
                storeNothing<Output>(block.left[i]);
                storeNothing<Output>(block.right[i]);
                continue;
            }
            // The tails' last word, then both chains start from rest.
            out = floatsOf(block.wet * chains.outputs(8));
            chains.clear();
        } else {
            chains.process<kAllEight>(u, ChainPair::coefficientsOf(positionA.omega, positionB.omega));
            out = floatsOf(block.wet * chains.outputs(kStages) + block.dry * x);
        }
        block.limits.advance(positionA);
        block.limits.advance(positionB);
        Output::store(block.left[i], out.first);
        Output::store(block.right[i], out.second);
    }
    chains.storeInto(chainA, chainB);
}

template <typename Output, int kStages>
void runBiPhaseBaseline(AllpassChain& chainA, AllpassChain& chainB, SweepPosition& positionA,
                        SweepPosition& positionB, const BiPhaseBlock& block) {
    runBiPhaseBlock<Output, kStages>(chainA, chainB, positionA, positionB, block);
}

template <typename Output, int kStages>
OPFX_WIDE_VARIANT void runBiPhaseWide(AllpassChain& chainA, AllpassChain& chainB, SweepPosition& positionA,
                                      SweepPosition& positionB, const BiPhaseBlock& block) {
    runBiPhaseBlock<Output, kStages>(chainA, chainB, positionA, positionB, block);
}

}  // namespace

Phaser::Phaser(audioMasterCallback host)
    : OneLoopEffect(host, kProgramCount, kParameters, kProgramPushOrder, kDefaultProgram, FrameworkBuild::first) {
    setNumInputs(1);
    setNumOutputs(2);
    setUniqueId(fourCharCode("KqPk"));
    setCanMono(true);
    setProgram(0);
}

// Unlike the table's own answer, an index outside the table is not ignored: it republishes
// Dry unchanged, so that any call has the sweep constants worked out again at the next block.
void Phaser::setParameter(std::int32_t index, float v) {
    if (isParameter(index)) DeclaredEffect::setParameter(index, v);
    else publishParameter(kDry, parameterValue(kDry));
}

void Phaser::applyParameter(std::int32_t index, float v) {
    coefficientsValid = false;
    switch (index) {
        case kDry: dryValue = v; break;
        case kWet: wetValue = v; break;
        case kCenter: centerValue = v; break;
        case kFeedback: feedbackGain = controls::feedbackGain(v); break;
        case kDepth: depthValue = v; break;
        case kRate: rateValue = v; break;
        case kMode: modeIndex = choiceIndex(v, kModeCount); break;
        case kStages: stageIndex = choiceIndex(v, kStageChoices); break;
        default: break;
    }
}

void Phaser::suspend() {
    sweepStarted = false;
    coefficientsValid = false;
}

// A chain that holds a NaN or an infinity starts again from rest, and a sweep
// whose position is no longer a number restarts at the next block from the
// bounds of the settings then in force.
void Phaser::clearLostState() {
    if (!chainA.holdsFiniteState()) chainA.clear();
    if (!chainB.holdsFiniteState()) chainB.clear();
    if (!allFinite(sweepA.omega, sweepB.omega)) {
        sweepStarted = false;
        coefficientsValid = false;
    }
}

void Phaser::computeSweep() {
    const double rate = getSampleRate();
    const double rateHz = 5.0 * rateValue;
    const double centerHz = 1000.0 * centerValue;
    const double range = std::pow(2.0, 10.0 * depthValue);
    sweep.low = static_cast<float>(centerHz * kPi / rate);
    sweep.high = static_cast<float>(centerHz * range * kPi / rate);
    // Rising from the low to the high limit takes rate / (2·rateHz) samples.
    sweep.rising = static_cast<float>(std::pow(range, rateHz / (rate / 2.0)));
    sweep.falling = 1.0f / sweep.rising;
    // A negative centre from a host leaves the positions below zero, where the sections
    // are unstable and from where a sweep at or above zero is never reached again: once
    // the sweep lies there again, it starts from its bounds and the chains from rest.
    const bool stranded = sweep.low >= 0.0f && (sweepA.omega < 0.0f || sweepB.omega < 0.0f);
    if (stranded) {
        chainA.clear();
        chainB.clear();
    }
    if (!sweepStarted || stranded) {
        sweepA.omega = sweep.low;
        sweepB.omega = sweep.high;
        sweepStarted = true;
    }
    sweepA.step = sweep.rising;
    sweepB.step = sweep.falling;
    coefficientsValid = true;
}

template <typename Output>
void Phaser::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    if (!coefficientsValid) computeSweep();
    const bool biPhase = modeIndex == kModeBiPhase;
    switch (stageIndex) {
        case 0:
            if (biPhase) runBiPhase<Output, 2>(inputs, outputs, sampleFrames);
            else runSections<Output, 2>(inputs, outputs, sampleFrames);
            break;
        case 1:
            if (biPhase) runBiPhase<Output, 4>(inputs, outputs, sampleFrames);
            else runSections<Output, 4>(inputs, outputs, sampleFrames);
            break;
        case 2:
            if (biPhase) runBiPhase<Output, 6>(inputs, outputs, sampleFrames);
            else runSections<Output, 6>(inputs, outputs, sampleFrames);
            break;
        default:
            if (biPhase) runBiPhase<Output, 8>(inputs, outputs, sampleFrames);
            else runSections<Output, 8>(inputs, outputs, sampleFrames);
            break;
    }
    clearLostState();
}

template <typename Output, int kStages>
void Phaser::runBiPhase(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const BiPhaseBlock block{inputs[0], outputs[0], outputs[1], sampleFrames, dryValue, wetValue, feedbackGain, sweep};
    SweepPosition positionA = sweepA;
    SweepPosition positionB = sweepB;
    if (vectorVariant == VectorVariant::wide)
        runBiPhaseWide<Output, kStages>(chainA, chainB, positionA, positionB, block);
    else
        runBiPhaseBaseline<Output, kStages>(chainA, chainB, positionA, positionB, block);
    sweepA = positionA;
    sweepB = positionB;
}

// IN and OUT: chain A alone, its output on both sides, inverted on the right in OUT. The
// chain, the sweep and every constant are held in locals for the length of the call, so
// that they stay in registers rather than being re-read after each output store; the chain
// goes back when its runner goes out of scope, the sweep at the end. Chain B stands still
// (its sweep moves on) and only starts from rest where the silence rule clears chain A.
template <typename Output, int kStages>
void Phaser::runSections(float** inputs, float** outputs, std::int32_t sampleFrames) {
    constexpr bool kAllEight = kStages > 4;
    const float* in = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];
    const double dry = dryValue;
    const double wet = wetValue;
    const double feedback = feedbackGain;
    const bool inverted = modeIndex == kModeOut;
    const SweepLimits limits = sweep;
    AllpassChain::Runner a(chainA);
    SweepPosition positionA = sweepA;
    SweepPosition positionB = sweepB;

    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        const float x = in[i];
        const float u = static_cast<float>(x + feedback * a.output(4));
        float sA;
        if (isSilent(u)) {
            if (a.output(8) == 0.0f) {
                storeNothing<Output>(left[i]);
                storeNothing<Output>(right[i]);
                continue;
            }
            // The tail's last word, then both chains start from rest.
            sA = static_cast<float>(wet * a.output(8));
            a.clear();
            chainB.clear();
        } else {
            a.process<kAllEight>(u, allpassCoefficientOf(positionA.omega));
            sA = static_cast<float>(wet * a.output(kStages) + dry * x);
        }
        limits.advance(positionA);
        limits.advance(positionB);
        Output::store(left[i], sA);
        if (inverted) Output::store(right[i], -sA);
        else Output::store(right[i], sA);
    }

    sweepA = positionA;
    sweepB = positionB;
}
