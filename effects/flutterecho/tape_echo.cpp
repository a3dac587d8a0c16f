#include "effects/flutterecho/tape_echo.h"

#include <algorithm>

#include "dsp/sample_count.h"
#include "effects/common/control_laws.h"
#include "effects/common/lost_state.h"

using namespace tape_echo;

namespace {

// What the lines are asked to hold at construction: 65536 and 32768 samples.
constexpr int kLongLineRequest = 57600;
constexpr int kShortLineRequest = 28800;

// Room for a tap of the given length in samples: its reads reach one sample beyond it. No
// line is ever longer than 2^30 samples, so the count stays far from overflowing.
int roomFor(double samples) { return truncatedSampleCount(std::min(samples, 1073741824.0)) + 2; }

// A line that holds at least request samples, or room for the tap where that is longer: set
// aside and in use, so that its length is settled with the sample rate.
void holdTap(InterpolatingDelayLine& line, int request, double tapSamples) {
    const int room = std::max(request, roomFor(tapSamples));
    line.reserve(room);
    line.setBufferLength(room);
}

}  // namespace

TapeEcho::TapeEcho(audioMasterCallback host)
    : OneLoopEffect(host, kProgramCount, kParameters, kProgramPushOrder, kFactoryProgram, FrameworkBuild::later) {
    setNumInputs(1);
    setNumOutputs(2);
    setUniqueId(fourCharCode("Kq5f"));
    sampleRateChanged();
    setProgram(0);
    clearEchoes();
}

void TapeEcho::applyParameter(std::int32_t index, float value) {
    live[index] = value;
    switch (index) {
        case kDelay: applyDelay(); break;
        case kFeedBack: feedback = value; break;
        case kFlutter: flutterDepth = flutterDepthOf(value); break;
        case kRate:
            lfo.setRate(flutterRateHz(value));
            restartLostSweepOf(lfo);
            break;
        case kLfo: lfo.selectShape(controls::waveShapeIndex(value)); break;
        case kHiCut:
            longEcho.lowPass.setFrequency(controls::cutoffHz(value));
            shortEcho.lowPass.setFrequency(controls::cutoffHz(value));
            break;
        case kLoCut: loCut.setFrequency(controls::loCutHz(value)); break;
        case kOutA:
            outA = controls::levelGain(value);
            updateGains();
            break;
        case kOutB:
            outB = controls::levelGain(value);
            updateGains();
            break;
        case kMaster:
            master = controls::levelGain(value);
            updateGains();
            break;
        default: updateGains(); break;  // Dry:Wet, Pan A, Pan B
    }
}

// The delay in whole samples, never below one. A Delay change moves the taps within the
// lines' present contents; nothing is cleared.
void TapeEcho::applyDelay() {
    delaySamples = controls::samplesOfMs(getSampleRate(), controls::delayTimeMs(live[kDelay], 1000.0));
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

void TapeEcho::suspend() { clearEchoes(); }

// After a block: echoes whose state is no longer finite (NaN or infinite input, a setting
// far outside its range) start again from silence.
void TapeEcho::clearLostState(std::int32_t frames, const EchoParts& parts) {
    if (longEcho.holdsFiniteState(frames, parts.longStoredFinite()) &&
        shortEcho.holdsFiniteState(frames, parts.shortStoredFinite()) && loCut.holdsFiniteState())
        return;
    clearEchoes();
}

// The new rate reaches every part; the filters and the oscillator wait in a neutral
// setting, and the framework then re-applies the current program at the new rate.
void TapeEcho::sampleRateChanged() {
    const float rate = getSampleRate();
    lfo.setSampleRate(rate);
    longEcho.setSampleRate(rate);
    shortEcho.setSampleRate(rate);
    loCut.setSampleRate(rate);
    holdLongestTaps();
    longEcho.lowPass.setFrequency(10000.0f);
    shortEcho.lowPass.setFrequency(10000.0f);
    loCut.setFrequency(1000.0f);
    lfo.setRate(0.0f);
    clearEchoes();
}

// The longest long tap is a one-second delay stretched by the deepest flutter (10 %); the
// short tap is half of it. Up to about 59 kHz the lines' first sizes hold them; above,
// the lines grow, so that a long delay does not wrap around its buffer at any rate.
void TapeEcho::holdLongestTaps() {
    const double rate = getSampleRate();
    holdTap(longEcho.line, kLongLineRequest, 1.1 * rate);
    holdTap(shortEcho.line, kShortLineRequest, 0.55 * rate);
}

void TapeEcho::clearEchoes() {
    longEcho.clear();
    shortEcho.clear();
    loCut.clear();
}
