#include "effects/stagephaser/phaser.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dsp/finite_state.h"
#include "dsp/pi.h"
#include "dsp/silence.h"
#include "effects/stagephaser/second_chain_pass.h"
#include "framework/display.h"
#include "framework/output_mode.h"

using namespace phaser;

namespace {


// The settings' laws, shared by the processing side and the displays.
float feedbackGainOf(float v) { return static_cast<float>(2.0 * v - 1.0); }

// floor(count·v), with v = 1.0 taken as 0.999 so that the top choice is reached.
// A value beyond 0..1 (or not a number) lands on the nearest end.
int choiceIndex(float v, int count) {
    const double position = v == 1.0f ? 0.999 : static_cast<double>(v);
    const double index = std::floor(count * position);
    if (!(index > 0.0)) return 0;
    return index >= count - 1 ? count - 1 : static_cast<int>(index);
}

// The all-pass coefficient for a prewarp value ω.
float coefficientOf(float omega) {
    return static_cast<float>((1.0 - static_cast<double>(omega)) / (1.0 + static_cast<double>(omega)));
}

// A sample the silence rule skips adds nothing; the replacing call still writes
// a zero there, so that it equals the accumulating call on cleared outputs.
template <typename Output>
void storeNothing(float& output) {
    if constexpr (std::is_same_v<Output, WriteToOutput>) output = 0.0f;
}

}  // namespace

Phaser::Phaser(audioMasterCallback host)
    : EffectBase(host, kProgramCount, kParameterCount, FrameworkBuild::first),
      programs(kProgramCount, kDefaultProgram) {
    setNumInputs(1);
    setNumOutputs(2);
    setUniqueId(fourCharCode("KqPk"));
    setCanMono(true);
    setProgram(0);
}

// Any call, even with an index outside the table, has the sweep constants worked
// out again at the next block: such an index republishes a setting unchanged.
void Phaser::setParameter(std::int32_t index, float v) {
    if (index < 0 || index >= kParameterCount) {
        publishParameter(kDry, parameterValue(kDry));
        return;
    }
    programs[curProgram].*kProgramField[static_cast<std::size_t>(index)] = v;
    publishParameter(index, v);
}

void Phaser::applyParameter(std::int32_t index, float v) {
    coefficientsValid = false;
    switch (index) {
        case kDry: dryValue = v; break;
        case kWet: wetValue = v; break;
        case kCenter: centerValue = v; break;
        case kFeedback: feedbackGain = feedbackGainOf(v); break;
        case kDepth: depthValue = v; break;
        case kRate: rateValue = v; break;
        case kMode: modeIndex = choiceIndex(v, kModeCount); break;
        case kStages: stageIndex = choiceIndex(v, kStageChoices); break;
        default: break;
    }
}

float Phaser::getParameter(std::int32_t index) { return parameterValue(index); }

void Phaser::setProgram(std::int32_t program) {
    curProgram = program;
    const PhaserProgram& values = programs[program];
    for (std::int32_t index : kProgramApplyOrder)
        setParameter(index, values.*kProgramField[static_cast<std::size_t>(index)]);
}

void Phaser::setProgramName(char* name) { copyTruncated(programs[curProgram].name, name); }

void Phaser::getProgramName(char* name) { copyText(name, programs[curProgram].name); }

void Phaser::getParameterName(std::int32_t index, char* text) {
    if (index >= 0 && index < kParameterCount) copyText(text, kParameters[static_cast<std::size_t>(index)].name);
}

void Phaser::getParameterLabel(std::int32_t index, char* label) {
    if (index >= 0 && index < kParameterCount) copyText(label, kParameters[static_cast<std::size_t>(index)].label);
}

// The texts follow from the published values alone, never from what the
// processing side is changing.
void Phaser::getParameterDisplay(std::int32_t index, char* text) {
    if (index < 0 || index >= kParameterCount) return;
    const float v = parameterValue(index);
    switch (kParameters[static_cast<std::size_t>(index)].display) {
        case DisplayRule::percentOfValue: percentText(v, text); break;
        case DisplayRule::percentOfFeedback: percentText(feedbackGainOf(v), text); break;
        case DisplayRule::rateHz: fixed2Text(5.0 * v, text); break;
        case DisplayRule::modeChoice:
            copyText(text, kModeTexts[static_cast<std::size_t>(choiceIndex(v, kModeCount))]);
            break;
        case DisplayRule::stagesChoice:
            copyText(text, kStageTexts[static_cast<std::size_t>(choiceIndex(v, kStageChoices))]);
            break;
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
    if (!allFinite(sweepA, sweepB)) {
        sweepStarted = false;
        coefficientsValid = false;
    }
}

void Phaser::computeSweep() {
    const double rate = getSampleRate();
    const double rateHz = 5.0 * rateValue;
    const double centerHz = 1000.0 * centerValue;
    const double range = std::pow(2.0, 10.0 * depthValue);
    sweepLow = static_cast<float>(centerHz * kPi / rate);
    sweepHigh = static_cast<float>(centerHz * range * kPi / rate);
    // Rising from sweepLow to sweepHigh takes rate / (2·rateHz) samples.
    sweepStep = static_cast<float>(std::pow(range, rateHz / (rate / 2.0)));
    // A negative centre from a host leaves the positions below zero, where the sections
    // are unstable and from where a sweep at or above zero is never reached again: once
    // the sweep lies there again, it starts from its bounds and the chains from rest.
    const bool stranded = sweepLow >= 0.0f && (sweepA < 0.0f || sweepB < 0.0f);
    if (stranded) {
        chainA.clear();
        chainB.clear();
    }
    if (!sweepStarted || stranded) {
        sweepA = sweepLow;
        sweepB = sweepHigh;
        sweepStarted = true;
    }
    stepA = sweepStep;
    stepB = 1.0f / sweepStep;
    coefficientsValid = true;
}

void Phaser::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<AddToOutput>(inputs, outputs, sampleFrames);
}

void Phaser::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    run<WriteToOutput>(inputs, outputs, sampleFrames);
}

template <typename Output>
void Phaser::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    if (!coefficientsValid) computeSweep();
    const bool biPhase = modeIndex == kModeBiPhase;
    switch (stageIndex) {
        case 0:
            if (biPhase) runSections<Output, 2, true>(inputs, outputs, sampleFrames);
            else runSections<Output, 2, false>(inputs, outputs, sampleFrames);
            break;
        case 1:
            if (biPhase) runSections<Output, 4, true>(inputs, outputs, sampleFrames);
            else runSections<Output, 4, false>(inputs, outputs, sampleFrames);
            break;
        case 2:
            if (biPhase) runSections<Output, 6, true>(inputs, outputs, sampleFrames);
            else runSections<Output, 6, false>(inputs, outputs, sampleFrames);
            break;
        default:
            if (biPhase) runSections<Output, 8, true>(inputs, outputs, sampleFrames);
            else runSections<Output, 8, false>(inputs, outputs, sampleFrames);
            break;
    }
    clearLostState();
}

// The chains, the sweep and every constant are held in locals for the length of
// the call, so that they stay in registers rather than being re-read after each
// output store; the chains go back when their runners go out of scope, the sweep
// at the end. In Bi-Phase, chain B runs after chain A over each stretch
// (SecondChainPass).
template <typename Output, int kStages, bool kBiPhase>
void Phaser::runSections(float** inputs, float** outputs, std::int32_t sampleFrames) {
    constexpr bool kAllEight = kStages > 4;
    const float* in = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];
    const double dry = dryValue;
    const double wet = wetValue;
    const double feedback = feedbackGain;
    const bool inverted = modeIndex == kModeOut;
    const float low = sweepLow;
    const float high = sweepHigh;
    const float rising = sweepStep;
    const float falling = 1.0f / sweepStep;
    // One sample's move along the sweep: turn at either bound, then step.
    const auto advance = [=](float& position, float& step) {
        if (position >= high) step = falling;
        else if (position <= low) step = rising;
        position *= step;
    };
    AllpassChain::Runner a(chainA);
    AllpassChain::Runner b(chainB);
    float positionA = sweepA;
    float positionB = sweepB;
    float stepOfA = stepA;
    float stepOfB = stepB;

    SecondChainPass chainBPass;

    for (std::int32_t start = 0; start < sampleFrames; start += SecondChainPass::kStretch) {
        const std::int32_t end = std::min(start + SecondChainPass::kStretch, sampleFrames);
        for (std::int32_t i = start; i < end; ++i) {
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
                if constexpr (kBiPhase) chainBPass.noteCleared(i);
                else b.clear();
            } else {
                a.process<kAllEight>(u, coefficientOf(positionA));
                if constexpr (kBiPhase) chainBPass.noteProcessed(i, u, coefficientOf(positionB), x);
                sA = static_cast<float>(wet * a.output(kStages) + dry * x);
            }
            advance(positionA, stepOfA);
            advance(positionB, stepOfB);
            Output::store(left[i], sA);
            if constexpr (!kBiPhase) {
                if (inverted) Output::store(right[i], -sA);
                else Output::store(right[i], sA);
            }
        }
        if constexpr (kBiPhase) chainBPass.run<Output, kStages>(b, wet, dry, right);
    }

    sweepA = positionA;
    sweepB = positionB;
    stepA = stepOfA;
    stepB = stepOfB;
}
