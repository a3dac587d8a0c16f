#include "effects/flutterecho/tape_echo.h"

#include <algorithm>

#include "dsp/finite_state.h"
#include "dsp/sample_count.h"
#include "effects/chorus_common/chorus_laws.h"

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

// Whether the samples a line took in its last block of frames are all finite.
bool lastBlockFinite(const InterpolatingDelayLine& line, std::int32_t frames) {
    const InterpolatingDelayLine::BlockState state = line.beginBlock();
    return recentRingSamplesFinite(state.buffer, state.mask, state.currentSamplePos, static_cast<unsigned>(frames));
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
            // A position lost to a rate far outside its range starts again once the rate is sane.
            if (!lfo.holdsFinitePosition() && allFinite(lfo.getStep())) lfo.reset();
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

// The delay in whole samples, never below one. A Delay change moves the taps within the
// lines' present contents; nothing is cleared.
void TapeEcho::applyDelay() {
    delaySamples = chorus::samplesOfMs(getSampleRate(), chorus::delayTimeMs(live[kDelay], 1000.0));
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
void TapeEcho::clearLostState(std::int32_t frames) {
    if (allFinite(lastLong, lastShort) && hiCutLong.holdsFiniteState() && hiCutShort.holdsFiniteState() &&
        loCut.holdsFiniteState() && lastBlockFinite(longDelay, frames) && lastBlockFinite(shortDelay, frames))
        return;
    clearEchoes();
}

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
// the lines grow, so that a long delay does not wrap around its buffer at any rate.
void TapeEcho::holdLongestTaps() {
    const double rate = getSampleRate();
    holdTap(longDelay, kLongLineRequest, 1.1 * rate);
    holdTap(shortDelay, kShortLineRequest, 0.55 * rate);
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
