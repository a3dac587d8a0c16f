#include "effects/flutterecho/tape_echo.h"

#include <algorithm>

#include "dsp/sample_count.h"
#include "effects/chorus_common/chorus_laws.h"
#include "framework/display.h"

using namespace tape_echo;

namespace {

// The tape echo's own laws; the others are those of the chorus family. Each is evaluated
// in double and rounded where the setting is stored.
float flutterDepthOf(float v) { return static_cast<float>(0.1 * v * v * v * v); }
float flutterRateHz(float v) { return static_cast<float>(7.0 * v * v * v); }

// What the lines are asked to hold at construction: 65536 and 32768 samples.
constexpr int kLongLineRequest = 57600;
constexpr int kShortLineRequest = 28800;

// Room for a tap of the given length in samples: its reads reach one sample beyond it.
int roomFor(double samples) { return std::min(truncatedSampleCount(samples), DelayLine::kMaxBufferLength) + 2; }

}  // namespace

TapeEcho::TapeEcho(audioMasterCallback host)
    : EffectBase(host, kProgramCount, kParameterCount, FrameworkBuild::later),
      programs(kProgramCount, kFactoryProgram) {
    setNumInputs(1);
    setNumOutputs(2);
    setUniqueId(fourCharCode("Kq5f"));
    sampleRateChanged();
    setProgram(0);
    clearEchoes();
}

void TapeEcho::setParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    programs[curProgram].*kParameters[index].stored = value;
    live[index] = value;
    switch (index) {
        case kDelay: applyDelay(); break;
        case kFeedBack: feedback = value; break;
        case kFlutter: flutterDepth = flutterDepthOf(value); break;
        case kRate:
            lfoRate = flutterRateHz(value);
            lfo.setRate(lfoRate);
            break;
        case kLfo: lfo.selectShape(chorus::waveShapeIndex(value)); break;
        case kHiCut:
            hiCutLong.setFrequency(chorus::cutoffHz(value));
            hiCutShort.setFrequency(chorus::cutoffHz(value));
            break;
        case kLoCut: loCut.setFrequency(chorus::loCutHz(value)); break;
        case kOutA:
            outA = chorus::levelGain(value);
            updateGains();
            break;
        case kOutB:
            outB = chorus::levelGain(value);
            updateGains();
            break;
        case kMaster:
            master = chorus::levelGain(value);
            updateGains();
            break;
        default: updateGains(); break;  // Dry:Wet, Pan A, Pan B
    }
}

float TapeEcho::getParameter(std::int32_t index) { return isParameter(index) ? live[index] : 0.0f; }

// The delay in whole samples, never below one. A Delay change moves the taps within the
// lines' present contents; nothing is cleared.
void TapeEcho::applyDelay() {
    delayMs = chorus::delayTimeMs(live[kDelay], 1000.0);
    delaySamples = chorus::samplesOfMs(getSampleRate(), delayMs);
}

void TapeEcho::updateGains() {
    const double wet = static_cast<double>(live[kDryWet]) * master;
    const double panA = live[kPanA];
    const double panB = live[kPanB];
    gainAR = static_cast<float>(wet * outA * panA);
    gainAL = static_cast<float>(wet * outA * (1.0 - panA));
    gainBR = static_cast<float>(wet * outB * panB);
    gainBL = static_cast<float>(wet * outB * (1.0 - panB));
    dryGain = static_cast<float>(1.0 - live[kDryWet]);
}

void TapeEcho::setProgram(std::int32_t program) {
    curProgram = program;
    const TapeEchoProgram& stored = programs[program];
    for (Parameter index : kProgramPushOrder) setParameter(index, stored.*kParameters[index].stored);
}

void TapeEcho::setProgramName(char* name) { copyTruncated(programs[curProgram].name, name); }
void TapeEcho::getProgramName(char* name) { copyText(name, programs[curProgram].name); }

void TapeEcho::getParameterName(std::int32_t index, char* text) {
    if (isParameter(index)) copyText(text, kParameters[index].name);
}

void TapeEcho::getParameterLabel(std::int32_t index, char* label) {
    if (isParameter(index)) copyText(label, kParameters[index].label);
}

void TapeEcho::getParameterDisplay(std::int32_t index, char* text) {
    if (isParameter(index)) writeDisplay(kParameters[index].display, shown(index), text);
}

Shown TapeEcho::shown(std::int32_t index) const {
    switch (index) {
        case kDelay: return {delayMs};
        case kFlutter: return {100.0 * flutterDepth};
        case kRate: return {lfoRate};
        case kLfo: return {static_cast<double>(lfo.getShape())};
        case kHiCut: return {hiCutLong.getFrequency(), hiCutLong.isBypassed()};
        case kLoCut: return {loCut.getFrequency(), loCut.isBypassed()};
        case kOutA: return {outA};
        case kOutB: return {outB};
        case kMaster: return {master};
        default: return {live[index]};  // FeedBack, Dry:Wet and the pans show their value
    }
}

void TapeEcho::suspend() { clearEchoes(); }

// The new rate reaches every part; the filters and the oscillator wait in a neutral
// setting, and the framework then re-applies the current program at the new rate.
void TapeEcho::sampleRateChanged() {
    const float rate = getSampleRate();
    lfo.setSampleRate(rate);
    longDelay.setSampleRate(rate);
    shortDelay.setSampleRate(rate);
    hiCutLong.setSampleRate(rate);
    hiCutShort.setSampleRate(rate);
    loCut.setSampleRate(rate);
    holdLongestTaps();
    hiCutLong.setFrequency(10000.0f);
    hiCutShort.setFrequency(10000.0f);
    loCut.setFrequency(1000.0f);
    lfo.setRate(0.0f);
    clearEchoes();
}

// The longest long tap is a one-second delay stretched by the deepest flutter (10 %); the
// short tap is half of it. Up to about 59 kHz the lines' first sizes hold them; above,
// the lines grow, so that a long delay does not wrap around its buffer.
void TapeEcho::holdLongestTaps() {
    const double rate = getSampleRate();
    longDelay.setBufferLength(std::max(kLongLineRequest, roomFor(1.1 * rate)));
    shortDelay.setBufferLength(std::max(kShortLineRequest, roomFor(0.55 * rate)));
}

void TapeEcho::clearEchoes() {
    longDelay.clear();
    shortDelay.clear();
    hiCutLong.clear();
    hiCutShort.clear();
    loCut.clear();
    lastLong = 0.0f;
    lastShort = 0.0f;
}
