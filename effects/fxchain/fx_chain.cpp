#include "effects/fxchain/fx_chain.h"

#include <algorithm>

#include "effects/common/control_laws.h"
#include "effects/common/lost_state.h"
#include "framework/display.h"

using namespace fx_chain;

namespace {

// Length of the chorus line in use: 8192 samples, as the line has always been sized.
constexpr int kChorusLineRequest = 4800;
// No line is longer than 2^24 samples; a base delay beyond that is sized as that.
constexpr int kLongestLine = 1 << 24;

}  // namespace

FxChain::FxChain(audioMasterCallback host)
    : OneLoopEffect(host, kProgramCount, kParameters, kProgramPushOrder, kFactoryProgram, FrameworkBuild::first) {
    reserveEcho();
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

// A locked parameter keeps its value while its section is off; what derives from the value
// is recomputed all the same, and any call, even for an index the chain does not have, has
// the sweep recomputed: the unchanged value published again carries that to the processing
// side.
void FxChain::setParameter(std::int32_t index, float value) {
    if (!isParameter(index)) publishParameter(kPhaser, parameterValue(kPhaser));
    else if (!sectionOn(index)) publishParameter(index, parameterValue(index));
    else DeclaredEffect::setParameter(index, value);
}

bool FxChain::sectionOn(std::int32_t index) const {
    const std::int32_t section = lockingSwitch(index);
    return section == kNoSwitch || parameterValue(section) > 0.0f;
}

int FxChain::samplesOf(float ms) { return controls::samplesOfMs(getSampleRate(), ms); }

void FxChain::applyParameter(std::int32_t index, float value) {
    sweepCurrent = false;
    live[index] = value;
    switch (index) {
        case kPhaser: phaserOn = value > 0.0f; break;
        case kPhsDep: break;  // enters the sweep constants only
        case kPhsFdBk: phaserFeedback = controls::feedbackGain(value); break;
        case kPhsRate: break;  // enters the sweep constants only
        case kDelay: {
            const int samples = std::min(samplesOf(linearTimeMs(1000.0, value)), echo.line.longestLength() - 1);
            echo.line.setDelayInSamples(samples);
            break;
        }
        case kDlyFdBk: echoFeedback = value; break;
        case kDlyCutoff: echo.lowPass.setFrequency(controls::cutoffHz(value)); break;
        case kDlyLevel: echoLevel = value; break;
        case kChorus: chorusOn = value > 0.0f; break;
        case kChoDly:
            chorus.baseDelay = samplesOf(linearTimeMs(kLongestChorusMs, value));
            chorus.sweepDelay.setFractionalDelay(static_cast<float>(chorus.baseDelay));
            chorus.depthInSamples = controls::sweepDepthSamples(live[kChoDepth], chorus.baseDelay);
            break;
        case kChoDepth: chorus.depthInSamples = controls::sweepDepthSamples(value, chorus.baseDelay); break;
        case kChoRate:
            lfo.setRate(controls::sweepRateHz(value));
            restartLostSweepOf(lfo);
            break;
        case kChoFdbk: chorusFeedback = controls::feedbackGain(value); break;
        default: break;
    }
}

// A locked parameter shows that its section is off.
void FxChain::getParameterDisplay(std::int32_t index, char* text) {
    if (isParameter(index) && !sectionOn(index)) copyText(text, kSectionOffText);
    else DeclaredEffect::getParameterDisplay(index, text);
}

// Empties every loop. The phaser's sweep restarts at sweep low, rising with the multiplier
// of the present settings, once the next block recomputes the sweep.
void FxChain::suspend() {
    clearDelays();
    restartPhaser();
}

void FxChain::clearDelays() {
    echo.clear();
    chorus.clear();
}

void FxChain::restartPhaser() {
    phaser.clear();
    sweepCurrent = false;
}

// After a block: loops whose state is no longer finite (NaN or infinite input, a setting far
// outside its range) start again from silence; the phaser on its own, since a lost sweep
// leaves silence through it silent.
void FxChain::clearLostState(std::int32_t frames) {
    if (!echo.holdsFiniteState(frames) || !allFinite(chorus.output) || !lastBlockFinite(chorus.sweepDelay, frames))
        clearDelays();
    if (!phaser.holdsFiniteState()) restartPhaser();
}

// Room for the longest echo the Delay asks for at the rate, 1000 ms, and for the 262143
// samples that a setting beyond full scale has always been held to, so that no parameter
// change moves the echo line's memory.
void FxChain::reserveEcho() { echo.line.reserve(std::max(DelayLine::kMaxBufferLength - 1, samplesOf(1000.0f))); }

// The new rate reaches every part; the echo and the chorus wait in a neutral setting, and
// the framework then selects program 0, which applies every value at the new rate.
void FxChain::sampleRateChanged() {
    const float rate = getSampleRate();
    reserveEcho();
    chorus.sweepDelay.setSampleRate(rate);
    echo.setSampleRate(rate);
    lfo.setSampleRate(rate);
    echo.line.setBufferLength(57600);
    lfo.setRate(1.0f);
    lfo.selectShape(WaveLfo::TRI);
    echo.line.setDelayInSamples(50);
    // The chorus sweep reaches twice the longest base delay, and its reads one sample
    // beyond; up to 68 kHz the 8192 samples in use hold it, above, the line grows so that
    // the sweep does not wrap around it.
    const int longestBase = std::min(samplesOf(kLongestChorusMs), kLongestLine);
    const int widestSweep = std::max(kChorusLineRequest, 2 * longestBase + 2);
    chorus.sweepDelay.reserve(widestSweep);
    chorus.sweepDelay.setBufferLength(widestSweep);
}
