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
    reserveLines();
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
    publishParameter(index, value);
}

void SplitChorus::applyParameter(std::int32_t index, float value) {
    values[index] = value;
    const float fs = getSampleRate();
    switch (index) {
        case kDelayA:
            voiceA.loop.baseDelay = chorus::samplesOfMs(fs, chorus::delayTimeMs(value, kFullScaleDelayMs));
            updateSweepDepths();
            break;
        case kDelayB:
            voiceB.loop.baseDelay = chorus::samplesOfMs(fs, chorus::delayTimeMs(value, kFullScaleDelayMs));
            updateSweepDepths();
            break;
        case kDepthA:
        case kDepthB: updateSweepDepths(); break;
        case kRate: lfo.setRate(chorus::sweepRateHz(value)); break;
        case kPhaseSep: lfo.setPhase(chorus::phaseSeparationDegrees(value)); break;
        case kCrossover:
            crossoverHigh.setFrequency(crossoverFrequencyHz(value));
            crossoverLow.setFrequency(crossoverFrequencyHz(value));
            break;
        case kCutoff: lowPass.setFrequency(chorus::cutoffHz(value)); break;
        case kLoCut: loCut.setFrequency(chorus::loCutHz(value)); break;
        case kFeedBack: feedbackGain = chorus::feedbackGain(value); break;
        case kLfo: lfo.selectShape(chorus::waveShapeIndex(value)); break;
        case kPreDelay: {
            const int samples = chorus::samplesOfMs(fs, chorus::preDelayMs(value));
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

float SplitChorus::getParameter(std::int32_t index) { return isParameter(index) ? parameterValue(index) : 0.0f; }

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

// What a display shows follows from the published value alone, so that the texts never
// read what the processing side is changing.
chorus::Shown SplitChorus::shown(std::int32_t index) const {
    const float v = parameterValue(index);
    switch (index) {
        case kDelayA:
        case kDelayB: return {chorus::delayTimeMs(v, kFullScaleDelayMs)};
        case kRate: return {chorus::sweepRateHz(v)};
        case kPhaseSep: return {359.0 * v};
        case kCrossover: return {crossoverFrequencyHz(v)};
        case kCutoff: {
            const float hz = chorus::cutoffHz(v);
            return {hz, OnePoleLowPass::bypassesAt(hz)};
        }
        case kLoCut: {
            const float hz = chorus::loCutHz(v);
            return {hz, ButterworthHighPass::bypassesAt(hz)};
        }
        case kFeedBack: return {chorus::feedbackGain(v)};
        case kLfo: return {static_cast<double>(chorus::waveShapeIndex(v))};
        case kPreDelay: return {static_cast<double>(chorus::preDelayMs(v))};
        case kOutA:
        case kOutB:
        case kMaster: return {chorus::levelGain(v)};
        default: return {v};  // Depth, Pan and Dry:Wet show the control value itself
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
    // The pre-delays keep their signal over a suspend, unless it is lost; so does the sweep.
    for (BandVoice* voice : {&voiceA, &voiceB})
        if (!voice->preDelay.holdsFiniteSamples()) voice->preDelay.clear();
    chorus::restartLostSweepOf(lfo);
}

void SplitChorus::clearLostState() {
    if (!(voiceA.loop.holdsFiniteState() && voiceB.loop.holdsFiniteState() && lowPass.holdsFiniteState() &&
          loCut.holdsFiniteState() && crossoverLow.holdsFiniteState() && crossoverHigh.holdsFiniteState())) {
        lowPass.clear();
        loCut.clear();
        crossoverLow.clear();
        crossoverHigh.clear();
        for (BandVoice* voice : {&voiceA, &voiceB}) {
            voice->preDelay.clear();
            voice->loop.clear();
        }
    }
    chorus::restartLostSweepOf(lfo);
}

// Room for the longest pre-delay and the widest sweep (twice the longest base delay) at the
// rate, so that no parameter change moves the lines' memory.
void SplitChorus::reserveLines() {
    const float fs = getSampleRate();
    const int longestPreDelay = chorus::samplesOfMs(fs, chorus::preDelayMs(1.0f));
    const int longestBaseDelay = chorus::samplesOfMs(fs, chorus::delayTimeMs(1.0f, kFullScaleDelayMs));
    for (BandVoice* voice : {&voiceA, &voiceB}) {
        voice->preDelay.reserve(longestPreDelay);
        voice->loop.reserveSweep(longestBaseDelay);
    }
}

void SplitChorus::sampleRateChanged() {
    reserveLines();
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
