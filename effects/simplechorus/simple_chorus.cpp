#include "effects/simplechorus/simple_chorus.h"

#include "effects/chorus_common/chorus_laws.h"
#include "framework/display.h"

using namespace simplechorus;

namespace {

// Whole samples of a time in ms, as sampleRate × ms / 1000 truncated; at least one sample.
// This effect divides, where the others multiply by 0.001 (controls::samplesOfMs); the two
// need not round alike.
int samplesOfMs(float sampleRate, double ms) {
    return controls::atLeastOneSample(truncatedSampleCount(static_cast<double>(sampleRate) * ms / 1000.0));
}

}  // namespace

SimpleChorus::SimpleChorus(audioMasterCallback host)
    : OneLoopEffect(host, kProgramCount, kParameters, kProgramPushOrder, kFactoryProgram, FrameworkBuild::first) {
    reserveLines();
    setProgram(0);
    setNumInputs(1);
    setCanMono(true);
    setNumOutputs(2);
    setHasVu(true);
    setHasClip(true);
    setUniqueId(fourCharCode("Kq4d"));
    // The instance starts sweeping at 1 Hz; the program's rate returns with the next
    // program selection, Rate change or sample-rate change.
    takeSampleRate();
    voice.loop.clear();
    voice.lowPass.clear();
}

void SimpleChorus::applyParameter(std::int32_t index, float value) {
    switch (index) {
        case kDelay:
            voice.loop.baseDelay = samplesOfMs(getSampleRate(), controls::delayTimeMs(value, 60.0));
            voice.loop.sweepDelay.setFractionalDelay(static_cast<float>(voice.loop.baseDelay));
            break;
        case kDepth: depth = value; break;
        case kRate:
            lfo.setRate(controls::sweepRateHz(value));
            break;
        case kFeedBack: feedbackGain = controls::feedbackGain(value); break;
        case kCutoff:
            voice.lowPass.setFrequency(controls::cutoffHz(value));
            break;
        case kLoCut:
            voice.loCut.setFrequency(controls::loCutHz(value));
            break;
        case kLfo: lfo.selectShape(controls::waveShapeIndex(value)); break;
        case kPreDelay:
            voice.preDelay.setDelayInSamples(samplesOfMs(getSampleRate(), chorus::preDelayMs(value)));
            break;
        case kOutput: polarity = value == 0.0f ? 1.0f : -1.0f; break;
        case kDryWet:
            dryWet = value;
            dryGain = static_cast<float>(1.0 - value);
            wetGain = static_cast<float>(static_cast<double>(masterGain) * value);
            break;
        case kMaster:
            masterGain = controls::levelGain(value);
            wetGain = static_cast<float>(static_cast<double>(masterGain) * dryWet);
            dryGain = static_cast<float>(1.0 - dryWet);
            break;
        default: break;
    }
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
    takeSampleRate();
}

// Every part takes the rate; the sweep runs at 1 Hz and the swept delay stands at 0 until
// the program's values are applied again.
void SimpleChorus::takeSampleRate() {
    const float rate = getSampleRate();
    lfo.setSampleRate(rate);
    voice.loop.sweepDelay.setSampleRate(rate);
    voice.preDelay.setSampleRate(rate);
    voice.lowPass.setSampleRate(rate);
    voice.loCut.setSampleRate(rate);
    lfo.setRate(1.0f);
    voice.loop.sweepDelay.setFractionalDelay(0.0f);
}
