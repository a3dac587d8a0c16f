// TwoVoiceEffect: the parameter handling that the wide chorus and the sweep flanger share.
// Both carry two voices (pre-delay, Lo Cut, and a loop of Cutoff low-pass and swept delay),
// one LFO that voice B reads ahead by the phase separation, and the same seventeen
// controls; they differ in the full scale of the voice delay, their program records,
// how they are built, what they do with near-silence and what suspending clears. Those
// differences live in each effect's own class.
//
// State kept here: the programs (each remembers its edits and name for the life of the
// instance), the published control values that getParameter and the displays read, and the
// processing side's copy of them with the settings derived from them. The lines are set
// aside for the longest delays at the rate, and a voice or sweep whose state is no longer
// finite after a block starts again.
#pragma once

#include <algorithm>
#include <cstdint>

#include "dsp/wave_lfo.h"
#include "effects/chorus_common/chorus_laws.h"
#include "effects/chorus_common/chorus_voice.h"
#include "effects/chorus_common/stereo_mix.h"
#include "effects/chorus_common/sweep_chunk.h"
#include "effects/chorus_common/two_voice_parameters.h"
#include "framework/display.h"
#include "framework/effect_base.h"
#include "framework/program_store.h"

namespace chorus {

template <typename Program>
class TwoVoiceEffect : public EffectBase {
public:
    static constexpr std::int32_t kNumPrograms = 99;

    void setParameter(std::int32_t index, float value) override {
        if (!isParameter(index)) return;
        programs[curProgram].*slots[index] = value;
        publishParameter(index, value);
    }

    void applyParameter(std::int32_t index, float value) override {
        values[index] = value;
        const float fs = getSampleRate();
        switch (index) {
            case kDelayA:
                voiceA.loop.baseDelay = samplesOfMs(fs, delayTimeMs(value, fullScaleDelayMs));
                updateSweepDepths();
                break;
            case kDelayB:
                voiceB.loop.baseDelay = samplesOfMs(fs, delayTimeMs(value, fullScaleDelayMs));
                updateSweepDepths();
                break;
            case kDepthA:
            case kDepthB: updateSweepDepths(); break;
            case kRate: lfo.setRate(sweepRateHz(value)); break;
            case kPhaseSep: lfo.setPhase(phaseSeparationDegrees(value)); break;
            case kFeedBack: feedback = feedbackGain(value); break;
            case kCutoff:
                voiceA.lowPass.setFrequency(cutoffHz(value));
                voiceB.lowPass.setFrequency(cutoffHz(value));
                break;
            case kLoCut:
                voiceA.loCut.setFrequency(loCutHz(value));
                voiceB.loCut.setFrequency(loCutHz(value));
                break;
            case kLfo: lfo.selectShape(waveShapeIndex(value)); break;
            case kPreDelay: {
                const int samples = samplesOfMs(fs, preDelayMs(value));
                voiceA.preDelay.setDelayInSamples(samples);
                voiceB.preDelay.setDelayInSamples(samples);
                break;
            }
            case kMaster:
                masterGain = levelGain(value);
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

    float getParameter(std::int32_t index) override { return isParameter(index) ? parameterValue(index) : 0.0f; }

    void setProgram(std::int32_t program) override {
        curProgram = program;
        for (std::int32_t index : kTwoVoicePushOrder) setParameter(index, programs[program].*slots[index]);
    }

    void setProgramName(char* name) override { copyTruncated(programs[curProgram].name, name); }
    void getProgramName(char* name) override { copyText(name, programs[curProgram].name); }

    void getParameterName(std::int32_t index, char* text) override {
        copyText(text, isParameter(index) ? kTwoVoiceParameterRows[index].name : "Unknown");
    }

    void getParameterLabel(std::int32_t index, char* label) override {
        if (isParameter(index)) copyText(label, kTwoVoiceParameterRows[index].label);
    }

    void getParameterDisplay(std::int32_t index, char* text) override {
        if (isParameter(index)) writeDisplay(kTwoVoiceParameterRows[index].display, shown(index), text);
    }

    float getVu() override {
        const float level = vuLevel;
        vuLevel = 0.0f;
        return level;
    }

    void sampleRateChanged() override {
        reserveLines();
        const float fs = getSampleRate();
        lfo.setSampleRate(fs);
        voiceA.loop.sweepDelay.setSampleRate(fs);
        voiceB.loop.sweepDelay.setSampleRate(fs);
        voiceA.preDelay.setSampleRate(fs);
        voiceB.preDelay.setSampleRate(fs);
        voiceA.lowPass.setSampleRate(fs);
        voiceB.lowPass.setSampleRate(fs);
        voiceA.loCut.setSampleRate(fs);
        voiceB.loCut.setSampleRate(fs);
        lfo.setRate(1.0f);
    }

protected:
    // framework: which program a sample-rate change selects; fullScaleDelay: the voice
    // delay time in ms at a Delay value of 1.0.
    TwoVoiceEffect(audioMasterCallback host, FrameworkBuild framework, double fullScaleDelay, const Program& factory)
        : EffectBase(host, kNumPrograms, kTwoVoiceParameters, framework),
          programs(kNumPrograms, factory),
          fullScaleDelayMs(fullScaleDelay) {
        reserveLines();
    }

    // One pass over a block. Per frame, voice B takes the right input and reads the LFO
    // ahead by the phase separation, voice A takes the left input and reads the LFO as it
    // advances; each runs through the effect's own voice step (voice, in, tap, feedback
    // gain) → output. The voices' shares and the dry input are then added up and scaled by
    // the master gain. Voices and LFO run on local copies of their state for the block, in
    // chunks of frames: first the sweep's taps (they do not depend on the signal), then
    // voice B through the chunk, voice A through the chunk, and the mix. The voices do not
    // depend on each other, and short passes let more frames overlap.
    template <typename Mode, typename VoiceStep>
    void runVoices(float** inputs, float** outputs, std::int32_t sampleFrames, VoiceStep step) {
        const float* inLeft = inputs[0];
        const float* inRight = inputs[1];
        float* outLeft = outputs[0];
        float* outRight = outputs[1];
        const double g = masterGain;
        const double dry = mix.dry;
        const double aToLeft = mix.aToLeft;
        const double aToRight = mix.aToRight;
        const double bToLeft = mix.bToLeft;
        const double bToRight = mix.bToRight;
        const double feedbackGain = feedback;
        FilteredVoice::BlockState a = voiceA.beginBlock();
        FilteredVoice::BlockState b = voiceB.beginBlock();
        WaveLfo::BlockState sweep = lfo.beginBlock();
        InterpolatingDelayLine::Tap tapsA[kChunkFrames];
        InterpolatingDelayLine::Tap tapsB[kChunkFrames];
        float yA[kChunkFrames];
        float yB[kChunkFrames];

        for (std::int32_t start = 0; start < sampleFrames; start += kChunkFrames) {
            const std::int32_t frames = std::min(kChunkFrames, sampleFrames - start);
            sweepChunk(sweep, a.loop, tapsA, b.loop, tapsB, frames);
            for (std::int32_t i = 0; i < frames; ++i) yB[i] = step(b, inRight[start + i], tapsB[i], feedbackGain);
            for (std::int32_t i = 0; i < frames; ++i) yA[i] = step(a, inLeft[start + i], tapsA[i], feedbackGain);
            for (std::int32_t i = 0; i < frames; ++i) {
                const std::int32_t n = start + i;
                const float xL = inLeft[n];
                const float xR = inRight[n];
                const double sL = bToLeft * yB[i];
                const double sR = bToRight * yB[i];
                Mode::store(outLeft[n], static_cast<float>(g * (sL + aToLeft * yA[i] + dry * xL)));
                Mode::store(outRight[n], static_cast<float>(g * (sR + aToRight * yA[i] + dry * xR)));
            }
        }

        voiceA.endBlock(a);
        voiceB.endBlock(b);
        lfo.endBlock(sweep);
        clearLostState();
    }

    // voiceA: preDelayA, loCutA, lowPassA and the swept line voiceA; voiceB likewise.
    FilteredVoice voiceA;
    FilteredVoice voiceB;
    WaveLfo lfo;
    float feedback = 0.0f;

private:
    static constexpr auto slots = kTwoVoiceSlots<sizeof(Program::name)>;

    static bool isParameter(std::int32_t index) { return index >= 0 && index < kTwoVoiceParameters; }

    // After a block: a voice whose state is no longer finite (NaN or infinite input, a
    // setting far outside its range) starts again from silence, and a lost sweep restarts.
    void clearLostState() {
        for (FilteredVoice* voice : {&voiceA, &voiceB})
            if (!voice->holdsFiniteState()) voice->clear();
        restartLostSweepOf(lfo);
    }

    // Room for the longest pre-delay and the widest sweep (twice the longest base delay)
    // at the rate, so that no parameter change moves the lines' memory.
    void reserveLines() {
        const float fs = getSampleRate();
        const int longestPreDelay = samplesOfMs(fs, preDelayMs(1.0f));
        const int longestBaseDelay = samplesOfMs(fs, delayTimeMs(1.0f, fullScaleDelayMs));
        for (FilteredVoice* voice : {&voiceA, &voiceB}) {
            voice->preDelay.reserve(longestPreDelay);
            voice->loop.reserveSweep(longestBaseDelay);
        }
    }

    void updateSweepDepths() {
        voiceA.loop.depthInSamples = sweepDepthSamples(values[kDepthA], voiceA.loop.baseDelay);
        voiceB.loop.depthInSamples = sweepDepthSamples(values[kDepthB], voiceB.loop.baseDelay);
    }

    void updateMix() {
        mix = stereoVoiceMix(masterGain, values[kDryWet], levelGain(values[kOutA]), values[kPanA],
                             levelGain(values[kOutB]), values[kPanB]);
    }

    // What a display shows follows from the published values alone, so that the texts never
    // read what the processing side is changing.
    Shown shown(std::int32_t index) const {
        const float v = parameterValue(index);
        switch (index) {
            case kDelayA:
            case kDelayB: return {delayTimeMs(v, fullScaleDelayMs)};
            case kRate: return {sweepRateHz(v)};
            case kPhaseSep: return {359.0 * v};
            case kFeedBack: return {feedbackGain(v)};
            case kCutoff: {
                const float hz = cutoffHz(v);
                return {hz, OnePoleLowPass::bypassesAt(hz)};
            }
            case kLoCut: {
                const float hz = loCutHz(v);
                return {hz, ButterworthHighPass::bypassesAt(hz)};
            }
            case kLfo: return {static_cast<double>(waveShapeIndex(v))};
            case kPreDelay: return {static_cast<double>(preDelayMs(v))};
            case kOutA:
            case kOutB:
            case kMaster: return {levelGain(v)};
            default: return {v};  // Depth, Pan and Dry:Wet show the control value itself
        }
    }

    ProgramStore<Program> programs;
    const double fullScaleDelayMs;
    float masterGain = 0.0f;
    StereoVoiceMix mix;
    float values[kTwoVoiceParameters] = {};  // the processing side's copy of the settings
    float vuLevel = 0.0f;
};

}  // namespace chorus
