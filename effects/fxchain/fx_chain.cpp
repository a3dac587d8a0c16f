#include "effects/fxchain/fx_chain.h"

#include <algorithm>

#include "effects/chorus_common/chorus_laws.h"
#include "framework/display.h"

using namespace fx_chain;

namespace {

// Times grow linearly with their control here: fullScaleMs · v. The other laws are those
// of the chorus family.
float linearTimeMs(double fullScaleMs, float v) { return static_cast<float>(fullScaleMs * v); }

// Length of the chorus line in use: 8192 samples, as the line has always been sized.
constexpr int kChorusLineRequest = 4800;
constexpr float kLongestChorusMs = 60.0f;

}  // namespace

FxChain::FxChain(audioMasterCallback host)
    : EffectBase(host, kProgramCount, kParameterCount, FrameworkBuild::first),
      programs(kProgramCount, kFactoryProgram) {
    setProgram(0);
    setNumInputs(1);
    setCanMono(true);
    setNumOutputs(2);
    setHasVu(true);
    setHasClip(true);
    setUniqueId(fourCharCode("Kq1e"));
    // Until the host sets a sample rate (which selects program 0 again), the echo runs at
    // 50 samples and the chorus sweeps at 1 Hz.
    sampleRateChanged();
    suspend();
}

void FxChain::setParameter(std::int32_t index, float value) {
    sweepCurrent = false;
    if (!isParameter(index)) return;
    // A locked parameter keeps its value while its section is off; what derives from the
    // value is recomputed all the same.
    if (isOn(kParameters[index].lockedBy)) {
        programs[curProgram].values[index] = value;
        live[index] = value;
    }
    applyLiveValue(index);
}

float FxChain::getParameter(std::int32_t index) { return isParameter(index) ? live[index] : 0.0f; }

bool FxChain::isOn(Section section) const {
    switch (section) {
        case Section::phaser: return phaserOn;
        case Section::chorus: return chorusOn;
        case Section::none: break;
    }
    return true;
}

int FxChain::samplesOf(float ms) { return chorus::samplesOfMs(getSampleRate(), ms); }

void FxChain::applyLiveValue(std::int32_t index) {
    const float v = live[index];
    switch (index) {
        case kPhaser: phaserOn = v > 0.0f; break;
        case kPhsDep: break;  // enters the sweep constants only
        case kPhsFdBk: phaserFeedback = chorus::feedbackGain(v); break;
        case kPhsRate: phaserDisplayRate = chorus::sweepRateHz(v); break;
        case kDelay: {
            echoTimeMs = linearTimeMs(1000.0, v);
            const int samples = std::min(samplesOf(echoTimeMs), DelayLine::kMaxBufferLength - 1);
            echoDelay.setDelayInSamples(samples);
            break;
        }
        case kDlyFdBk: echoFeedback = v; break;
        case kDlyCutoff: lowPass.setFrequency(chorus::cutoffHz(v)); break;
        case kDlyLevel: echoLevel = v; break;
        case kChorus: chorusOn = v > 0.0f; break;
        case kChoDly:
            chorusTimeMs = linearTimeMs(kLongestChorusMs, v);
            chorusBaseDelay = samplesOf(chorusTimeMs);
            chorusDelay.setFractionalDelay(static_cast<float>(chorusBaseDelay));
            chorusDepthSamples = chorus::sweepDepthSamples(live[kChoDepth], chorusBaseDelay);
            break;
        case kChoDepth: chorusDepthSamples = chorus::sweepDepthSamples(v, chorusBaseDelay); break;
        case kChoRate:
            chorusRate = chorus::sweepRateHz(v);
            lfo.setRate(chorusRate);
            break;
        case kChoFdbk: chorusFeedback = chorus::feedbackGain(v); break;
        default: break;
    }
}

void FxChain::setProgram(std::int32_t program) {
    curProgram = program;
    const FxChainProgram& stored = programs[program];
    for (Parameter index : kProgramPushOrder) setParameter(index, stored.values[index]);
}

void FxChain::setProgramName(char* name) { copyTruncated(programs[curProgram].name, name); }
void FxChain::getProgramName(char* name) { copyText(name, programs[curProgram].name); }

void FxChain::getParameterName(std::int32_t index, char* text) {
    if (isParameter(index)) copyText(text, kParameters[index].name);
}

void FxChain::getParameterLabel(std::int32_t index, char* label) {
    if (isParameter(index)) copyText(label, kParameters[index].label);
}

void FxChain::getParameterDisplay(std::int32_t index, char* text) {
    if (!isParameter(index)) return;
    const ParameterRow& row = kParameters[index];
    if (isOn(row.lockedBy)) writeDisplay(row.display, shown(index), text);
    else copyText(text, kSectionOffText);
}

Shown FxChain::shown(std::int32_t index) const {
    switch (index) {
        case kPhsFdBk: return {phaserFeedback};
        case kPhsRate: return {phaserDisplayRate};
        case kDelay: return {echoTimeMs};
        case kDlyCutoff: return {lowPass.getFrequency(), lowPass.isBypassed()};
        case kChoDly: return {chorusTimeMs};
        case kChoRate: return {chorusRate};
        case kChoFdbk: return {chorusFeedback};
        default: return {live[index]};  // the switches and the plain shares show their value
    }
}

// Empties every loop. The phaser's sweep restarts at sweep low, rising with the multiplier
// of the present settings, once the next block recomputes the sweep.
void FxChain::suspend() {
    echoDelay.clear();
    chorusDelay.clear();
    lowPass.clear();
    phaser.clear();
    echoOutput = 0.0f;
    chorusOutput = 0.0f;
    sweepCurrent = false;
}

// The new rate reaches every part; the echo and the chorus wait in a neutral setting, and
// the framework then selects program 0, which applies every value at the new rate.
void FxChain::sampleRateChanged() {
    const float rate = getSampleRate();
    chorusDelay.setSampleRate(rate);
    echoDelay.setSampleRate(rate);
    lowPass.setSampleRate(rate);
    lfo.setSampleRate(rate);
    echoDelay.setBufferLength(57600);
    lfo.setRate(1.0f);
    lfo.selectShape(WaveLfo::TRI);
    echoDelay.setDelayInSamples(50);
    // The chorus sweep reaches twice the longest base delay, and its reads one sample
    // beyond; up to 68 kHz the 8192 samples in use hold it, above, the line grows so that
    // the sweep does not wrap around it.
    const int longestBase = std::min(samplesOf(kLongestChorusMs), DelayLine::kMaxBufferLength);
    chorusDelay.setBufferLength(std::max(kChorusLineRequest, 2 * longestBase + 2));
}
