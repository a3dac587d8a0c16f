// TwoVoiceEffect: what the wide chorus and the sweep flanger share beyond every two-voice
// chorus (voice_pair_effect.h). Both carry the same seventeen controls and, in each voice,
// a Lo Cut before the loop and a Cutoff low-pass inside it; voice A takes the left input and
// voice B the right one. They differ in the full scale of the voice delay (FullScaleDelayMs
// at a Delay value of 1.0), their program records, how they are built, what a near-silent
// loop input does (NearSilence::run: (voice, tap) → the voice's output for that sample) and
// what suspending clears; those differences live in each effect's class. A voice or sweep
// whose state is no longer finite after a block starts again.
#pragma once

#include <algorithm>
#include <cstdint>

#include "dsp/silence.h"
#include "dsp/vector_variant.h"
#include "dsp/wave_lfo.h"
#include "effects/chorus_common/chorus_voice.h"
#include "effects/chorus_common/stereo_mix.h"
#include "effects/chorus_common/sweep_chunk.h"
#include "effects/chorus_common/two_voice_parameters.h"
#include "effects/chorus_common/voice_pair_effect.h"
#include "effects/chorus_common/voice_pair_lanes.h"
#include "effects/common/control_laws.h"
#include "effects/common/lost_state.h"
#include "framework/output_mode.h"

namespace chorus {

// A near-silence rule that runs the voice on zero (the low-pass decays on zero, the line stores
// zero), as the voices' lanes do (voice_pair_lanes.h).
template <typename NearSilence>
concept RunsVoiceOnZero = NearSilence::kRunsVoiceOnZero;

template <typename Program, int FullScaleDelayMs, typename NearSilence>
class TwoVoiceEffect : public OneLoopEffect<TwoVoiceEffect<Program, FullScaleDelayMs, NearSilence>,
                                            VoicePairEffect<Program, FilteredVoice, TwoVoiceParameter>> {
    using Base = VoicePairEffect<Program, FilteredVoice, TwoVoiceParameter>;
    using Loop = OneLoopEffect<TwoVoiceEffect, Base>;

public:
    void applyParameter(std::int32_t index, float value) override {
        if (this->applyVoiceParameter(index, value)) return;
        switch (index) {
            case kCutoff:
                voiceA.lowPass.setFrequency(controls::cutoffHz(value));
                voiceB.lowPass.setFrequency(controls::cutoffHz(value));
                break;
            case kLoCut:
                voiceA.loCut.setFrequency(controls::loCutHz(value));
                voiceB.loCut.setFrequency(controls::loCutHz(value));
                break;
            default: break;
        }
    }

    void sampleRateChanged() override {
        Base::sampleRateChanged();
        const float fs = this->getSampleRate();
        for (FilteredVoice* voice : {&voiceA, &voiceB}) {
            voice->lowPass.setSampleRate(fs);
            voice->loCut.setSampleRate(fs);
        }
    }

protected:
    // framework: which program a sample-rate change selects.
    TwoVoiceEffect(audioMasterCallback host, FrameworkBuild framework, const Program& factory)
        : Loop(host, framework, kTwoVoiceTable<Program, FullScaleDelayMs>, kTwoVoicePushOrder, factory,
               FullScaleDelayMs) {}

    // voiceA: preDelayA, loCutA, lowPassA and the swept line voiceA; voiceB likewise.
    using Base::voiceA;
    using Base::voiceB;
    using Base::lfo;

private:
    friend Loop;

    // One voice for one sample: the input enters through the pre-delay and the Lo Cut, and
    // the loop input passes the low-pass into the swept line, read at the frame's tap.
    static float runVoice(FilteredVoice::BlockState& voice, float in, const InterpolatingDelayLine::Tap& tap,
                          double feedback) {
        const float u = voice.loop.loopInput(voice.enter(in), feedback);
        if (isSilent(u)) [[unlikely]]
            return NearSilence::run(voice, tap);
        return voice.loop.circulate(tap, voice.lowPass.processSample(u));
    }

    // One pass over a block. Per frame, voice B takes the right input and reads the LFO
    // ahead by the phase separation, voice A takes the left input and reads the LFO as it
    // advances; each runs through the voice step. The voices' shares and the dry input are
    // then added up and scaled by the master gain. Voices and LFO run on local copies of
    // their state for the block, in chunks of frames: first the sweep's taps (they do not
    // depend on the signal), then both voices through the chunk side by side in lanes
    // (voice_pair_lanes.h) where they can, else voice B through the chunk and voice A through
    // it, and the mix. The voices do not depend on each other, and short passes let more
    // frames overlap.
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames) {
        const float* inLeft = inputs[0];
        const float* inRight = inputs[1];
        float* outLeft = outputs[0];
        float* outRight = outputs[1];
        const BlockMix gains = this->blockMix();
        const double feedbackGain = this->feedback;
        FilteredVoice::BlockState a = voiceA.beginBlock();
        FilteredVoice::BlockState b = voiceB.beginBlock();
        WaveLfo::BlockState sweep = lfo.beginBlock();
        InterpolatingDelayLine::Tap tapsA[kChunkFrames];
        InterpolatingDelayLine::Tap tapsB[kChunkFrames];
        float yA[kChunkFrames];
        float yB[kChunkFrames];

        const VoicePairRunner pair = pairRunner(a, b);

        for (std::int32_t start = 0; start < sampleFrames; start += kChunkFrames) {
            const std::int32_t frames = std::min(kChunkFrames, sampleFrames - start);
            sweepChunk(sweep, a.loop, tapsA, b.loop, tapsB, frames);
            if (pair != nullptr) {
                pair(a, b, {inLeft + start, inRight + start, tapsA, tapsB, yA, yB, frames, feedbackGain});
            } else {
                for (std::int32_t i = 0; i < frames; ++i)
                    yB[i] = runVoice(b, inRight[start + i], tapsB[i], feedbackGain);
                for (std::int32_t i = 0; i < frames; ++i)
                    yA[i] = runVoice(a, inLeft[start + i], tapsA[i], feedbackGain);
            }
            for (std::int32_t i = 0; i < frames; ++i) {
                const std::int32_t n = start + i;
                gains.template store<Mode>(yA[i], yB[i], inLeft[n], inRight[n], outLeft[n], outRight[n]);
            }
        }

        voiceA.endBlock(a);
        voiceB.endBlock(b);
        lfo.endBlock(sweep);
        clearLostState();
    }

    // The runner of both voices side by side in lanes, where the near-silence rule and the
    // voices' filters allow it; null where the voices run one after the other.
    VoicePairRunner pairRunner(const FilteredVoice::BlockState& a, const FilteredVoice::BlockState& b) const {
        if constexpr (RunsVoiceOnZero<NearSilence>) {
            if (voicesPair(a, b)) return voicePairRunner(vectorVariant, a);
        }
        return nullptr;
    }

    // After a block: a voice whose state is no longer finite (NaN or infinite input, a
    // setting far outside its range) starts again from silence, and a lost sweep restarts.
    void clearLostState() {
        for (FilteredVoice* voice : {&voiceA, &voiceB})
            if (!voice->holdsFiniteState()) voice->clear();
        restartLostSweepOf(lfo);
    }

    // The lanes' build, picked when the instance is created.
    const VectorVariant vectorVariant = chosenVectorVariant();
};

}  // namespace chorus
