#include "effects/simplechorus/simple_chorus.h"

#include "effects/chorus_common/chorus_laws.h"
#include "framework/display.h"

using namespace simplechorus;

namespace {

// Whole samples of a time in ms, as sampleRate × ms / 1000 truncated; at least one sample.
int samplesOfMs(float sampleRate, double ms) {
    return chorus::atLeastOneSample(truncatedSampleCount(static_cast<double>(sampleRate) * ms / 1000.0));
}

bool isParameter(std::int32_t index) { return index >= 0 && index < kNumParameters; }

}  // namespace

SimpleChorus::SimpleChorus(audioMasterCallback host)
    : EffectBase(host, kNumPrograms, kNumParameters, FrameworkBuild::first),
      programs(kNumPrograms, kFactoryProgram) {
    reserveLines();
    setProgram(0);
    setNumInputs(1);
    setCanMono(true);
    setNumOutputs(2);
    setHasVu(true);
    setHasClip(true);
    setUniqueId(fourCharCode("Kq4d"));
    lfo.setSampleRate(getSampleRate());
    voice.loop.sweepDelay.setSampleRate(getSampleRate());
    voice.preDelay.setSampleRate(getSampleRate());
    voice.lowPass.setSampleRate(getSampleRate());
    voice.loCut.setSampleRate(getSampleRate());
    // The instance starts sweeping at 1 Hz; the program's rate returns with the next
    // program selection, Rate change or sample-rate change.
    lfo.setRate(1.0f);
    voice.loop.sweepDelay.setFractionalDelay(0.0f);
    voice.loop.clear();
    voice.lowPass.clear();
}

void SimpleChorus::setParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    programs[curProgram].*kProgramSlots[index] = value;
    publishParameter(index, value);
}

void SimpleChorus::applyParameter(std::int32_t index, float value) {
    values[index] = value;
    switch (index) {
        case kDelay:
            voice.loop.baseDelay = samplesOfMs(getSampleRate(), chorus::delayTimeMs(value, 60.0));
            voice.loop.sweepDelay.setFractionalDelay(static_cast<float>(voice.loop.baseDelay));
            break;
        case kDepth: depth = value; break;
        case kRate:
            lfo.setRate(chorus::sweepRateHz(value));
            break;
        case kFeedBack: feedbackGain = chorus::feedbackGain(value); break;
        case kCutoff:
            voice.lowPass.setFrequency(chorus::cutoffHz(value));
            break;
        case kLoCut:
            voice.loCut.setFrequency(chorus::loCutHz(value));
            break;
        case kLfo: lfo.selectShape(chorus::waveShapeIndex(value)); break;
        case kPreDelay:
            voice.preDelay.setDelayInSamples(samplesOfMs(getSampleRate(), chorus::preDelayMs(value)));
            break;
        case kOutput: polarity = value == 0.0f ? 1.0f : -1.0f; break;
        case kDryWet:
            dryGain = static_cast<float>(1.0 - value);
            wetGain = static_cast<float>(static_cast<double>(masterGain) * value);
            break;
        case kMaster:
            masterGain = chorus::levelGain(value);
            wetGain = static_cast<float>(static_cast<double>(masterGain) * values[kDryWet]);
            dryGain = static_cast<float>(1.0 - values[kDryWet]);
            break;
        default: break;
    }
}

float SimpleChorus::getParameter(std::int32_t index) { return isParameter(index) ? parameterValue(index) : 0.0f; }

void SimpleChorus::setProgram(std::int32_t program) {
    curProgram = program;
    for (std::int32_t index : kProgramPushOrder) setParameter(index, programs[program].*kProgramSlots[index]);
}

void SimpleChorus::setProgramName(char* name) { copyTruncated(programs[curProgram].name, name); }

void SimpleChorus::getProgramName(char* name) { copyText(name, programs[curProgram].name); }

void SimpleChorus::getParameterName(std::int32_t index, char* text) {
    if (isParameter(index)) copyText(text, kParameters[index].name);
}

void SimpleChorus::getParameterLabel(std::int32_t index, char* label) {
    if (isParameter(index)) copyText(label, kParameters[index].label);
}

void SimpleChorus::getParameterDisplay(std::int32_t index, char* text) {
    if (isParameter(index)) chorus::writeDisplay(kParameters[index].display, shown(index), text);
}

// What a display shows follows from the published value alone, so that the texts never
// read what the processing side is changing.
chorus::Shown SimpleChorus::shown(std::int32_t index) const {
    const float v = parameterValue(index);
    switch (index) {
        case kDelay: return {chorus::delayTimeMs(v, 60.0)};
        case kRate: return {chorus::sweepRateHz(v)};
        case kFeedBack: return {chorus::feedbackGain(v)};
        case kCutoff: {
            const float hz = chorus::cutoffHz(v);
            return {hz, OnePoleLowPass::bypassesAt(hz)};
        }
        case kLoCut: {
            const float hz = chorus::loCutHz(v);
            return {hz, ButterworthHighPass::bypassesAt(hz)};
        }
        case kLfo: return {static_cast<double>(chorus::waveShapeIndex(v))};
        case kPreDelay: return {static_cast<double>(chorus::preDelayMs(v))};
        case kMaster: return {chorus::levelGain(v)};
        default: return {v};  // Depth, Output and Dry:Wet show the control value itself
    }
}

float SimpleChorus::getVu() {
    const float level = vuLevel;
    vuLevel = 0.0f;
    return level;
}

void SimpleChorus::suspend() {
    voice.loop.clear();
    voice.lowPass.clear();
    // The pre-delay and the Lo Cut keep their signal over a suspend, unless it is lost.
    if (!voice.preDelay.holdsFiniteSamples()) voice.preDelay.clear();
    if (!voice.loCut.holdsFiniteState()) voice.loCut.clear();
}

void SimpleChorus::clearLostState() {
    if (allFinite(voice.loop.output) && voice.lowPass.holdsFiniteState() && voice.loCut.holdsFiniteState() &&
        lfo.holdsFinitePosition())
        return;
    voice.preDelay.clear();
    voice.loCut.clear();
    voice.lowPass.clear();
    voice.loop.clear();
    if (!lfo.holdsFinitePosition()) lfo.reset();
}

// Room for the longest pre-delay (500 ms) and the widest sweep (twice the 60 ms base delay)
// at the rate, so that no parameter change moves the lines' memory.
void SimpleChorus::reserveLines() {
    const float rate = getSampleRate();
    voice.preDelay.reserve(samplesOfMs(rate, 500.0));
    voice.loop.reserveSweep(samplesOfMs(rate, 60.0));
}

void SimpleChorus::sampleRateChanged() {
    reserveLines();
    lfo.setSampleRate(getSampleRate());
    voice.loop.sweepDelay.setSampleRate(getSampleRate());
    voice.preDelay.setSampleRate(getSampleRate());
    voice.lowPass.setSampleRate(getSampleRate());
    voice.loCut.setSampleRate(getSampleRate());
    lfo.setRate(1.0f);
    voice.loop.sweepDelay.setFractionalDelay(0.0f);
}
