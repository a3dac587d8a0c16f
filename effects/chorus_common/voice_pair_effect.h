// What every two-voice chorus effect shares: two voices (Voice: a pre-delay and a swept
// loop, and whatever else the effect puts in them), one LFO that voice B reads ahead by the
// phase separation, the controls that set them and the output mix. Index names where the
// effect's table puts each shared control (kDelayA … kMaster); the effect applies its own
// controls (filters, crossover) itself and runs its own processing loop.
//
// State kept here: the programs (each remembers its edits and name for the life of the
// instance) through DeclaredEffect, and the processing side's copies of the settings the
// mix and the sweep depths are worked out from. The lines are set aside for the longest
// delays at the rate, so that no parameter change moves their memory.
#pragma once

#include <cstdint>
#include <span>

#include "dsp/wave_lfo.h"
#include "effects/chorus_common/chorus_laws.h"
#include "effects/chorus_common/stereo_mix.h"
#include "framework/declared_effect.h"
#include "framework/display.h"

namespace chorus {

template <typename Program, typename Voice, typename Index>
class VoicePairEffect : public DeclaredEffect<Program> {
    using Base = DeclaredEffect<Program>;

public:
    static constexpr std::int32_t kProgramCount = 99;

    // These effects have always named an index outside their table "Unknown".
    void getParameterName(std::int32_t index, char* text) override {
        if (this->isParameter(index)) Base::getParameterName(index, text);
        else copyText(text, "Unknown");
    }

    // The effect sets its own parts' rates after this.
    void sampleRateChanged() override {
        reserveLines();
        const float fs = this->getSampleRate();
        lfo.setSampleRate(fs);
        for (Voice* voice : {&voiceA, &voiceB}) {
            voice->loop.sweepDelay.setSampleRate(fs);
            voice->preDelay.setSampleRate(fs);
        }
        lfo.setRate(1.0f);
    }

protected:
    // framework: which program a sample-rate change selects; fullScaleDelay: the voice delay
    // in ms at a Delay value of 1.0.
    VoicePairEffect(audioMasterCallback host, FrameworkBuild framework,
                    std::span<const ParameterDeclaration<Program>> table, std::span<const std::int32_t> order,
                    const Program& factory, double fullScaleDelay)
        : Base(host, kProgramCount, table, order, factory, framework), fullScaleDelayMs(fullScaleDelay) {
        reserveLines();
    }

    // Applies a control the two voices share; false for one of the effect's own.
    bool applyVoiceParameter(std::int32_t index, float value) {
        const float fs = this->getSampleRate();
        switch (index) {
            case Index::kDelayA:
                voiceA.loop.baseDelay = controls::samplesOfMs(fs, controls::delayTimeMs(value, fullScaleDelayMs));
                updateSweepDepths();
                return true;
            case Index::kDelayB:
                voiceB.loop.baseDelay = controls::samplesOfMs(fs, controls::delayTimeMs(value, fullScaleDelayMs));
                updateSweepDepths();
                return true;
            case Index::kDepthA:
                depthA = value;
                updateSweepDepths();
                return true;
            case Index::kDepthB:
                depthB = value;
                updateSweepDepths();
                return true;
            case Index::kRate: lfo.setRate(controls::sweepRateHz(value)); return true;
            case Index::kPhaseSep: lfo.setPhase(phaseSeparationDegrees(value)); return true;
            case Index::kFeedBack: feedback = controls::feedbackGain(value); return true;
            case Index::kLfo: lfo.selectShape(controls::waveShapeIndex(value)); return true;
            case Index::kPreDelay: {
                const int samples = controls::samplesOfMs(fs, preDelayMs(value));
                voiceA.preDelay.setDelayInSamples(samples);
                voiceB.preDelay.setDelayInSamples(samples);
                return true;
            }
            case Index::kMaster: masterGain = controls::levelGain(value); break;
            case Index::kOutA: outA = value; break;
            case Index::kPanA: panA = value; break;
            case Index::kOutB: outB = value; break;
            case Index::kPanB: panB = value; break;
            case Index::kDryWet: wet = value; break;
            default: return false;
        }
        mix = stereoVoiceMix(masterGain, wet, controls::levelGain(outA), panA, controls::levelGain(outB), panB);
        return true;
    }

    // The mix's gains for a block.
    BlockMix blockMix() const { return {masterGain, mix}; }

    Voice voiceA;
    Voice voiceB;
    WaveLfo lfo;
    float feedback = 0.0f;

private:
    // Room for the longest pre-delay and the widest sweep (twice the longest base delay)
    // at the rate.
    void reserveLines() {
        const float fs = this->getSampleRate();
        const int longestPreDelay = controls::samplesOfMs(fs, preDelayMs(1.0f));
        const int longestBaseDelay = controls::samplesOfMs(fs, controls::delayTimeMs(1.0f, fullScaleDelayMs));
        for (Voice* voice : {&voiceA, &voiceB}) {
            voice->preDelay.reserve(longestPreDelay);
            voice->loop.reserveSweep(longestBaseDelay);
        }
    }

    void updateSweepDepths() {
        voiceA.loop.depthInSamples = controls::sweepDepthSamples(depthA, voiceA.loop.baseDelay);
        voiceB.loop.depthInSamples = controls::sweepDepthSamples(depthB, voiceB.loop.baseDelay);
    }

    const double fullScaleDelayMs;
    // The processing side's copies of the settings the sweep depths and the mix come from.
    float depthA = 0.0f;
    float depthB = 0.0f;
    float outA = 0.0f;
    float panA = 0.0f;
    float outB = 0.0f;
    float panB = 0.0f;
    float wet = 0.0f;
    float masterGain = 0.0f;
    StereoVoiceMix mix;
};

}  // namespace chorus
