#include "effects/splitchorus/split_chorus.h"

#include "effects/chorus_common/chorus_laws.h"
#include "framework/display.h"

using namespace splitchorus;

namespace {

constexpr double kFullScaleDelayMs = 60.0;

// Band split frequency in Hz: 500 + 3500 · v², where both crossover sections stay active.
float crossoverFrequencyHz(float v) { return static_cast<float>(500.0 + 3500.0 * v * v); }

bool isParameter(std::int32_t index) { return index >= 0 && index < kNumParameters; }

}  // namespace

SplitChorus::SplitChorus(audioMasterCallback host)
    : EffectBase(host, kNumPrograms, kNumParameters, FrameworkBuild::first), programs(kNumPrograms, kFactoryProgram) {
    setProgram(0);
    setNumInputs(1);
    setNumOutputs(2);
    setHasVu(true);
    setHasClip(true);
    setUniqueId(fourCharCode("Kq4a"));
    // Runs after the program: a new instance sweeps at 1 Hz until the host sets the
    // sample rate (which selects program 0 again) or changes Rate.
    sampleRateChanged();
    suspend();
}

void SplitChorus::setParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    programs[curProgram].*kProgramSlots[index] = value;
    values[index] = value;
    const float fs = getSampleRate();
    switch (index) {
        case kDelayA:
            delayTimeMsA = chorus::delayTimeMs(value, kFullScaleDelayMs);
            voiceA.loop.baseDelay = chorus::samplesOfMs(fs, delayTimeMsA);
            updateSweepDepths();
            break;
        case kDelayB:
            delayTimeMsB = chorus::delayTimeMs(value, kFullScaleDelayMs);
            voiceB.loop.baseDelay = chorus::samplesOfMs(fs, delayTimeMsB);
            updateSweepDepths();
            break;
        case kDepthA:
        case kDepthB: updateSweepDepths(); break;
        case kRate:
            rateHz = chorus::sweepRateHz(value);
            lfo.setRate(rateHz);
            break;
        case kPhaseSep: lfo.setPhase(chorus::phaseSeparationDegrees(value)); break;
        case kCrossover:
            crossoverHz = crossoverFrequencyHz(value);
            crossoverHigh.setFrequency(crossoverHz);
            crossoverLow.setFrequency(crossoverHz);
            break;
        case kCutoff:
            cutoffHz = chorus::cutoffHz(value);
            lowPass.setFrequency(cutoffHz);
            break;
        case kLoCut:
            loCutHz = chorus::loCutHz(value);
            loCut.setFrequency(loCutHz);
            break;
        case kFeedBack: feedbackGain = chorus::feedbackGain(value); break;
        case kLfo: lfo.selectShape(chorus::waveShapeIndex(value)); break;
        case kPreDelay: {
            preDelayMs = chorus::preDelayMs(value);
            const int samples = chorus::samplesOfMs(fs, preDelayMs);
            voiceA.preDelay.setDelayInSamples(samples);
            voiceB.preDelay.setDelayInSamples(samples);
            break;
        }
        case kMaster:
            masterGain = chorus::levelGain(value);
            updateMix();
            break;
        case kOutA:
        case kPanA:
        case kOutB:
        case kPanB:
        case kDryWet: updateMix(); break;
        default: break;
    }
}

void SplitChorus::updateSweepDepths() {
    voiceA.loop.depthInSamples = chorus::sweepDepthSamples(values[kDepthA], voiceA.loop.baseDelay);
    voiceB.loop.depthInSamples = chorus::sweepDepthSamples(values[kDepthB], voiceB.loop.baseDelay);
}

void SplitChorus::updateMix() {
    mix = chorus::stereoVoiceMix(masterGain, values[kDryWet], chorus::levelGain(values[kOutA]), values[kPanA],
                                 chorus::levelGain(values[kOutB]), values[kPanB]);
}

float SplitChorus::getParameter(std::int32_t index) { return isParameter(index) ? values[index] : 0.0f; }

void SplitChorus::setProgram(std::int32_t program) {
    curProgram = program;
    for (std::int32_t index : kProgramPushOrder) setParameter(index, programs[program].*kProgramSlots[index]);
}

void SplitChorus::setProgramName(char* name) { copyTruncated(programs[curProgram].name, name); }

void SplitChorus::getProgramName(char* name) { copyText(name, programs[curProgram].name); }

void SplitChorus::getParameterName(std::int32_t index, char* text) {
    copyText(text, isParameter(index) ? kParameters[index].name : "Unknown");
}

void SplitChorus::getParameterLabel(std::int32_t index, char* label) {
    if (isParameter(index)) copyText(label, kParameters[index].label);
}

void SplitChorus::getParameterDisplay(std::int32_t index, char* text) {
    if (isParameter(index)) chorus::writeDisplay(kParameters[index].display, shown(index), text);
}

chorus::Shown SplitChorus::shown(std::int32_t index) const {
    switch (index) {
        case kDelayA: return {delayTimeMsA};
        case kDelayB: return {delayTimeMsB};
        case kRate: return {rateHz};
        case kPhaseSep: return {359.0 * values[index]};
        case kCrossover: return {crossoverHz};
        case kCutoff: return {cutoffHz, lowPass.isBypassed()};
        case kLoCut: return {loCutHz, loCut.isBypassed()};
        case kFeedBack: return {feedbackGain};
        case kLfo: return {static_cast<double>(lfo.getShape())};
        case kPreDelay: return {static_cast<double>(preDelayMs)};
        case kOutA:
        case kOutB:
        case kMaster: return {chorus::levelGain(values[index])};
        default: return {values[index]};  // Depth, Pan and Dry:Wet show the control value itself
    }
}

float SplitChorus::getVu() {
    const float level = vuLevel;
    vuLevel = 0.0f;
    return level;
}

void SplitChorus::suspend() {
    voiceA.loop.clear();
    voiceB.loop.clear();
    lowPass.clear();
    loCut.clear();
    crossoverHigh.clear();
    crossoverLow.clear();
}

void SplitChorus::sampleRateChanged() {
    const float fs = getSampleRate();
    lfo.setSampleRate(fs);
    voiceA.loop.sweepDelay.setSampleRate(fs);
    voiceB.loop.sweepDelay.setSampleRate(fs);
    voiceA.preDelay.setSampleRate(fs);
    voiceB.preDelay.setSampleRate(fs);
    lowPass.setSampleRate(fs);
    loCut.setSampleRate(fs);
    crossoverLow.setSampleRate(fs);
    crossoverHigh.setSampleRate(fs);
    lfo.setRate(1.0f);
}
