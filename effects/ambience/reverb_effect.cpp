#include "effects/ambience/reverb_effect.h"

#include <algorithm>

#include "dsp/silence.h"
#include "effects/ambience/held_delay.h"
#include "framework/display.h"
#include "framework/output_mode.h"

using namespace reverb;

namespace {

// Frames each stage of the reverb runs through at a time.
constexpr int kChunkFrames = 64;

}  // namespace

ReverbEffect::ReverbEffect(audioMasterCallback host)
    : OneLoopEffect(host, kProgramCount, kParameters, kProgramPushOrder, kFactoryProgram, FrameworkBuild::first) {
    setNumInputs(1);
    setNumOutputs(2);
    setUniqueId(fourCharCode("Kq2c"));
    setCanMono(true);
    reserveLines();
    setProgram(0);
}

void ReverbEffect::applyParameter(std::int32_t index, float v) {
    switch (index) {
        case kSize: applySize(v); break;
        case kRevT:
            for (DampedComb& comb : combs) comb.setDecaySeconds(decaySeconds(v));
            break;
        case kLpCut: inputFilter.setFrequency(lpCutHz(v)); break;
        case kHpDamp: applyHighDamp(v); break;
        case kLpDamp:
            for (DampedComb& comb : combs) comb.setLowDamp(v);
            break;
        case kErLevel: erLevel = v; break;
        case kErSpread:
            for (int k = 0; k < kTapCount; ++k) setHeldDelayInMs(earlyTaps[k], tapDelayMs(k, v));
            break;
        case kDensity: density = v; break;
        case kDiffusion:
            allpassLeft.setCoefficient(static_cast<float>(0.4 + 0.4 * v));
            allpassRight.setCoefficient(static_cast<float>(0.4 + 0.42 * v));
            break;
        case kSwirl: swirl = v; break;
        case kSpace:
            allpassLeft.setDelayInMs(kLeftAllpassMs);
            allpassRight.setDelayInMs(rightAllpassMs(v));
            break;
        default: break;
    }
}

void ReverbEffect::applySize(float v) {
    for (int i = 0; i < kCombCount; ++i) combs[i].setLoopSeconds(combLoopSeconds(i, v));
}

// The high damping grows from comb to comb, more steeply at low sample rates.
void ReverbEffect::applyHighDamp(float v) {
    const double spread = getSampleRate() < 23000.0f ? 1.5 : 1.3;
    const double step = (v * spread - v) * 0.125;
    for (int i = 0; i < kCombCount; ++i) combs[i].setHighDamp(v + i * step);
}

// Unlike the table's own answer, an index outside the table is still labelled: with the
// percent label most of the parameters carry.
void ReverbEffect::getParameterLabel(std::int32_t index, char* label) {
    if (isParameter(index)) DeclaredEffect::getParameterLabel(index, label);
    else copyText(label, kFallbackLabel);
}

void ReverbEffect::suspend() { clearSignal(); }

void ReverbEffect::clearSignal() {
    for (DampedComb& comb : combs) comb.clear();
    allpassLeft.clear();
    allpassRight.clear();
    inputFilter.clear();
    swirlDelay.clear();
    for (DelayLine& tap : earlyTaps) tap.clear();
}

// The memories hold only numbers again once a block has left any of the
// recursive states (input filter, comb loops, all-passes) non-finite; the
// sweep's position never is, as its rate is fixed.
void ReverbEffect::clearLostSignal() {
    bool finite = inputFilter.holdsFiniteState() && allpassLeft.holdsFiniteState() && allpassRight.holdsFiniteState();
    for (const DampedComb& comb : combs) finite = finite && comb.holdsFiniteState();
    if (!finite) clearSignal();
}

// Room for each line's longest delay at the rate, with its settings in 0..1:
// Size 1 for the combs, ER Spread 1 for the taps, Space 0 for the right all-pass.
void ReverbEffect::reserveLines() {
    for (int i = 0; i < kCombCount; ++i) combs[i].reserveLoop(combLoopSeconds(i, 1.0f));
    for (int k = 0; k < kTapCount; ++k) reserveHeld(earlyTaps[k], samplesOfMs(earlyTaps[k], tapDelayMs(k, 1.0f)));
    allpassLeft.reserveDelay(kLeftAllpassMs);
    allpassRight.reserveDelay(rightAllpassMs(0.0f));
}

// Delay lengths and coefficients follow with the program selection that comes
// right after this.
void ReverbEffect::sampleRateChanged() {
    const float rate = getSampleRate();
    allpassLeft.setSampleRate(rate);
    swirlDelay.setSampleRate(rate);
    swirlLfo.setSampleRate(rate);
    inputFilter.setSampleRate(rate);
    allpassRight.setSampleRate(rate);
    for (DampedComb& comb : combs) comb.setSampleRate(rate);
    for (DelayLine& tap : earlyTaps) tap.setSampleRate(rate);
    swirlLfo.setRate(kSwirlLfoHz);
    reserveLines();
}

template <typename Output>
void ReverbEffect::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    // The swirl delay sweeps about its centre by up to half of it.
    const double centre = getSampleRate() < 30000.0f ? 200.0 : 400.0;
    const double depth = swirl * centre * 0.5;
    const double reflectionGain = erLevel;
    const bool reflections = erLevel > kSilenceLevel;
    const double groupBWeight = density;
    const float* in = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];

    // The block runs in chunks, each stage through a whole chunk at a time with its state
    // in locals: the input filter and early reflections, the combs, then the swirl and the
    // two output all-passes. Every frame still sees the same operations in the same order.
    for (std::int32_t start = 0; start < sampleFrames; start += kChunkFrames) {
        const int frames = std::min(kChunkFrames, sampleFrames - start);
        std::array<float, kChunkFrames> excitation;
        std::array<double, kChunkFrames> sumA;
        std::array<double, kChunkFrames> sumB;

        OnePoleLowPass::BlockState filter = inputFilter.beginBlock();
        std::array<DelayLine::BlockState, kTapCount> taps;
        for (int k = 0; k < kTapCount; ++k) taps[k] = earlyTaps[k].beginBlock();
        for (int n = 0; n < frames; ++n) {
            float x = filter.processSample(in[start + n]);
            float er = 0.0f;
            if (reflections) {
                double tapSum = 0.0;
                for (int k = 0; k < kTapCount; ++k) tapSum += kTapGain[k] * taps[k].processSample(x);
                er = static_cast<float>(reflectionGain * tapSum);
                x += er;
            }
            excitation[n] = x;
            sumA[n] = er;
            sumB[n] = 0.0;
        }
        inputFilter.endBlock(filter);
        for (int k = 0; k < kTapCount; ++k) earlyTaps[k].endBlock(taps[k]);

        addCombBank(combs, combLanes, excitation.data(), sumA.data(), sumB.data(), frames);

        std::array<float, kChunkFrames> swirled;
        InterpolatingDelayLine::BlockState sweep = swirlDelay.beginBlock();
        WaveLfo::BlockState lfo = swirlLfo.beginBlock();
        for (int n = 0; n < frames; ++n) {
            const float mix = static_cast<float>((sumA[n] + groupBWeight * sumB[n]) * kMixScale);
            sweep.setFractionalDelay(static_cast<float>(centre + depth * lfo.tick()));
            swirled[n] = sweep.processSampleInterpolated(mix);
        }
        swirlDelay.endBlock(sweep);
        swirlLfo.endBlock(lfo);

        std::array<float, kChunkFrames> r;
        std::array<float, kChunkFrames> l;
        allpassRight.processChunk(swirled.data(), r.data(), frames);
        allpassLeft.processChunk(swirled.data(), l.data(), frames);
        for (int n = 0; n < frames; ++n) {
            Output::store(left[start + n], l[n]);
            Output::store(right[start + n], -r[n]);
        }
    }
    clearLostSignal();
}
