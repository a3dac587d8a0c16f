#include "effects/ambience/reverb_effect.h"

#include <algorithm>
#include <cmath>

#include "dsp/line_runs.h"
#include "dsp/silence.h"
#include "effects/ambience/held_delay.h"
#include "framework/display.h"
#include "framework/output_mode.h"

using namespace reverb;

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

// The taps' readings for a chunk of the filtered input, which each tap also stores: a tap
// at least a chunk long reads only samples stored before the chunk, so it reads them all
// first; a shorter one reads samples of the chunk itself, so it stores them first, and
// none of its readings is of a position the chunk's later frames store over.
void ReverbEffect::readReflections(const float* x, float (*readings)[kChunkFrames], int frames) {
    static_assert(2 * kChunkFrames <= DelayLine::kMinBufferLength);
    for (int k = 0; k < kTapCount; ++k) {
        DelayLine::BlockState tap = earlyTaps[k].beginBlock();
        if (lineDelay(tap) >= static_cast<unsigned>(frames)) {
            readDelayedRun(tap, readings[k], frames);
            writeInputRun(tap, x, frames);
        } else {
            writeInputRun(tap, x, frames);
            readDelayedRun(tap, readings[k], frames);
        }
        advanceLine(tap, frames);
        earlyTaps[k].endBlock(tap);
    }
}

namespace {

// A depth of the swirl within which the swept delay, centre + depth · (a wave value of at
// most 1 in size), stays well within the 2^24 samples the line's in-range delay takes.
constexpr double kInRangeDepth = 4194304.0;  // 2^22

// The early reflections of frame n: the taps' weighted sum, scaled.
[[gnu::always_inline]] inline float reflectionOf(const float (*readings)[ReverbEffect::kChunkFrames], int n,
                                                 double gain) {
    double tapSum = 0.0;
    for (int k = 0; k < kTapCount; ++k) tapSum += kTapGain[k] * readings[k][n];
    return static_cast<float>(gain * tapSum);
}

// Two loops of frames as one, frame n of the first beside frame n of the second, then
// the frames of the longer one left over: loops that share no state, so that each one's
// chain from frame to frame runs while the other one's work fills the gaps.
template <typename First, typename Second>
[[gnu::always_inline]] inline void sideBySide(int firstFrames, First first, int secondFrames, Second second) {
    const int both = std::min(firstFrames, secondFrames);
    for (int n = 0; n < both; ++n) {
        first(n);
        second(n);
    }
    for (int n = both; n < firstFrames; ++n) first(n);
    for (int n = both; n < secondFrames; ++n) second(n);
}

}  // namespace

// The input stage of a chunk: the input filter frame by frame (beside the swirl of the
// chunk before), then the early reflections of the filtered chunk.
struct ReverbEffect::InputStage {
    OnePoleLowPass::BlockState filter;
    int frames;
    const float* in;
    Excitation* out;

    [[gnu::always_inline]] void filterFrame(int n) { out->x[n] = filter.processSample(in[n]); }
};

void ReverbEffect::beginInput(InputStage& stage, const float* in, Excitation& out, int frames) {
    stage.filter = inputFilter.beginBlock();
    stage.in = in;
    stage.out = &out;
    stage.frames = frames;
}

void ReverbEffect::finishInput(InputStage& stage) {
    inputFilter.endBlock(stage.filter);
    const int frames = stage.frames;
    if (frames <= 0) return;
    Excitation& out = *stage.out;
    std::fill_n(out.sumB.begin(), frames, 0.0);
    if (!(erLevel > kSilenceLevel)) {
        std::fill_n(out.sumA.begin(), frames, 0.0);
        return;
    }
    const double reflectionGain = erLevel;
    float readings[kTapCount][kChunkFrames];
    readReflections(out.x.data(), readings, frames);
    for (int n = 0; n < frames; ++n) {
        const float er = reflectionOf(readings, n, reflectionGain);
        out.x[n] += er;
        out.sumA[n] = er;
    }
}

// The swirl of one chunk's mix beside the input stage of the next chunk, frame by frame:
// the two share no state, and the input filter's chain from frame to frame runs while
// the swirl's work fills the gaps.
void ReverbEffect::swirlBesideInput(const float* mix, float* swirled, int frames, InputStage& next) {
    const double centre = swirlCentre();
    const double depth = swirl * centre * 0.5;
    InterpolatingDelayLine::BlockState sweep = swirlDelay.beginBlock();
    WaveLfo::BlockState lfo = swirlLfo.beginBlock();
    const auto alongInput = [&](auto swirlFrame) {
        sideBySide(frames, swirlFrame, next.frames, [&](int n) { next.filterFrame(n); });
    };
    if (lfo.staysInRange(frames) && std::fabs(depth) <= kInRangeDepth) {
        alongInput([&](int n) {
            sweep.setFractionalDelayInRange(static_cast<float>(centre + depth * lfo.tickInRange()));
            swirled[n] = sweep.processSampleInterpolated(mix[n]);
        });
    } else {
        alongInput([&](int n) {
            sweep.setFractionalDelay(static_cast<float>(centre + depth * lfo.tick()));
            swirled[n] = sweep.processSampleInterpolated(mix[n]);
        });
    }
    swirlDelay.endBlock(sweep);
    swirlLfo.endBlock(lfo);
}

// The swirl delay sweeps about its centre by up to half of it.
double ReverbEffect::swirlCentre() { return getSampleRate() < 30000.0f ? 200.0 : 400.0; }

// The block runs in chunks, each stage through a whole chunk at a time with its state in
// locals: the input filter and the early reflections, the combs, the mix, the swirl and the
// two output all-passes. The input stage of each chunk runs beside the swirl of the chunk
// before it. Every frame still sees the same operations in the same order.
template <typename Output>
void ReverbEffect::run(float** inputs, float** outputs, std::int32_t sampleFrames) {
    const double groupBWeight = density;
    const float* in = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];

    std::array<Excitation, 2> excitations;
    InputStage stage;
    beginInput(stage, in, excitations[0], std::min(kChunkFrames, sampleFrames));
    for (int n = 0; n < stage.frames; ++n) stage.filterFrame(n);
    finishInput(stage);

    for (std::int32_t start = 0, chunk = 0; start < sampleFrames; start += kChunkFrames, ++chunk) {
        const int frames = std::min(kChunkFrames, sampleFrames - start);
        Excitation& excitation = excitations[chunk % 2];
        addCombBank(combs, combLanes, excitation.x.data(), excitation.sumA.data(), excitation.sumB.data(), frames);

        std::array<float, kChunkFrames> mix;
        for (int n = 0; n < frames; ++n)
            mix[n] = static_cast<float>((excitation.sumA[n] + groupBWeight * excitation.sumB[n]) * kMixScale);

        const std::int32_t nextStart = start + kChunkFrames;
        const int nextFrames = nextStart < sampleFrames ? std::min(kChunkFrames, sampleFrames - nextStart) : 0;
        beginInput(stage, nextFrames > 0 ? in + nextStart : in, excitations[(chunk + 1) % 2], nextFrames);
        std::array<float, kChunkFrames> swirled;
        swirlBesideInput(mix.data(), swirled.data(), frames, stage);
        finishInput(stage);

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
