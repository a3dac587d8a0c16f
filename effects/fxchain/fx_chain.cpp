#include "effects/fxchain/fx_chain.h"

#include <algorithm>

#include "effects/chorus_common/chorus_laws.h"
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

int FxChain::samplesOf(float ms) { return chorus::samplesOfMs(getSampleRate(), ms); }

void FxChain::applyParameter(std::int32_t index, float value) {
    sweepCurrent = false;
    live[index] = value;
    switch (index) {
        case kPhaser: phaserOn = value > 0.0f; break;
        case kPhsDep: break;  // enters the sweep constants only
        case kPhsFdBk: phaserFeedback = chorus::feedbackGain(value); break;
        case kPhsRate: break;  // enters the sweep constants only
        case kDelay: {
            const int samples = std::min(samplesOf(linearTimeMs(1000.0, value)), echoDelay.longestLength() - 1);
            echoDelay.setDelayInSamples(samples);
            break;
        }
        case kDlyFdBk: echoFeedback = value; break;
        case kDlyCutoff: lowPass.setFrequency(chorus::cutoffHz(value)); break;
        case kDlyLevel: echoLevel = value; break;
        case kChorus: chorusOn = value > 0.0f; break;
        case kChoDly:
            chorusBaseDelay = samplesOf(linearTimeMs(kLongestChorusMs, value));
            chorusDelay.setFractionalDelay(static_cast<float>(chorusBaseDelay));
            chorusDepthSamples = chorus::sweepDepthSamples(live[kChoDepth], chorusBaseDelay);
            break;
        case kChoDepth: chorusDepthSamples = chorus::sweepDepthSamples(value, chorusBaseDelay); break;
        case kChoRate:
            lfo.setRate(chorus::sweepRateHz(value));
            // A position lost to a rate far outside its range starts again once the rate is sane.
            if (!lfo.holdsFinitePosition() && allFinite(lfo.getStep())) lfo.reset();
            break;
        case kChoFdbk: chorusFeedback = chorus::feedbackGain(value); break;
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
    echoDelay.clear();
    chorusDelay.clear();
    lowPass.clear();
    echoOutput = 0.0f;
    chorusOutput = 0.0f;
}

void FxChain::restartPhaser() {
    phaser.clear();
    sweepCurrent = false;
}

// After a block: loops whose state is no longer finite (NaN or infinite input, a setting far
// outside its range) start again from silence; the phaser on its own, since a lost sweep
// leaves silence through it silent.
void FxChain::clearLostState(std::int32_t frames) {
    const auto count = static_cast<unsigned>(frames);
    const DelayLine::BlockState echoLine = echoDelay.beginBlock();
    const InterpolatingDelayLine::BlockState chorusLine = chorusDelay.beginBlock();
    // The echo line's write index stands on the sample it took last, the chorus line's one
    // beyond it.
    if (!allFinite(echoOutput, chorusOutput) || !lowPass.holdsFiniteState() ||
        !recentRingSamplesFinite(echoLine.buffer, echoLine.mask, echoLine.currentSamplePos + 1u, count) ||
        !recentRingSamplesFinite(chorusLine.buffer, chorusLine.mask, chorusLine.currentSamplePos, count))
        clearDelays();
    if (!phaser.holdsFiniteState()) restartPhaser();
}

// Room for the longest echo the Delay asks for at the rate, 1000 ms, and for the 262143
// samples that a setting beyond full scale has always been held to, so that no parameter
// change moves the echo line's memory.
void FxChain::reserveEcho() { echoDelay.reserve(std::max(DelayLine::kMaxBufferLength - 1, samplesOf(1000.0f))); }

// The new rate reaches every part; the echo and the chorus wait in a neutral setting, and
// the framework then selects program 0, which applies every value at the new rate.
void FxChain::sampleRateChanged() {
    const float rate = getSampleRate();
    reserveEcho();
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
    const int longestBase = std::min(samplesOf(kLongestChorusMs), kLongestLine);
    const int widestSweep = std::max(kChorusLineRequest, 2 * longestBase + 2);
    chorusDelay.reserve(widestSweep);
    chorusDelay.setBufferLength(widestSweep);
}
