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
    values[index] = value;
    switch (index) {
        case kDelay:
            delayTimeMs = chorus::delayTimeMs(value, 60.0);
            voice.loop.baseDelay = samplesOfMs(getSampleRate(), delayTimeMs);
            voice.loop.sweepDelay.setFractionalDelay(static_cast<float>(voice.loop.baseDelay));
            break;
        case kDepth: depth = value; break;
        case kRate:
            rateHz = chorus::sweepRateHz(value);
            lfo.setRate(rateHz);
            break;
        case kFeedBack: feedbackGain = chorus::feedbackGain(value); break;
        case kCutoff:
            cutoffHz = chorus::cutoffHz(value);
            voice.lowPass.setFrequency(cutoffHz);
            break;
        case kLoCut:
            loCutHz = chorus::loCutHz(value);
            voice.loCut.setFrequency(loCutHz);
            break;
        case kLfo: lfo.selectShape(chorus::waveShapeIndex(value)); break;
        case kPreDelay:
            preDelayMs = chorus::preDelayMs(value);
            voice.preDelay.setDelayInSamples(samplesOfMs(getSampleRate(), preDelayMs));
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

float SimpleChorus::getParameter(std::int32_t index) { return isParameter(index) ? values[index] : 0.0f; }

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

chorus::Shown SimpleChorus::shown(std::int32_t index) {
    switch (index) {
        case kDelay: return {delayTimeMs};
        case kDepth: return {depth};
        case kRate: return {rateHz};
        case kFeedBack: return {feedbackGain};
        case kCutoff: return {cutoffHz, voice.lowPass.isBypassed()};
        case kLoCut: return {loCutHz, voice.loCut.isBypassed()};
        case kLfo: return {static_cast<double>(lfo.getShape())};
        case kPreDelay: return {static_cast<double>(preDelayMs)};
        case kMaster: return {masterGain};
        default: return {values[index]};  // Output and Dry:Wet show the control value itself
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
}

void SimpleChorus::sampleRateChanged() {
    lfo.setSampleRate(getSampleRate());
    voice.loop.sweepDelay.setSampleRate(getSampleRate());
    voice.preDelay.setSampleRate(getSampleRate());
    voice.lowPass.setSampleRate(getSampleRate());
    voice.loCut.setSampleRate(getSampleRate());
    lfo.setRate(1.0f);
    voice.loop.sweepDelay.setFractionalDelay(0.0f);
}
