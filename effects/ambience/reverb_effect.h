// ReverbEffect: mono in, stereo out, wet only. Per sample the input passes an
// optional one-pole low-pass; six early-reflection taps add their weighted sum
// (the taps stand still while ER Level is at or below 1e-8); eight damped combs
// of prime lengths run in parallel on the result and are mixed, group B weighted
// by Density; the mix runs through a delay swept by a 0.8 Hz sine (the swirl)
// and then two all-pass diffusers in parallel, the left one to output 0 and the
// right one, inverted, to output 1. The dry input never reaches the outputs.
//
// Parameters are in reverb_parameters.h. State: the filter, tap, comb, swirl
// and all-pass memories, which suspend clears, and the LFO position, which it
// keeps. A block that leaves the filter, a comb loop or an all-pass holding a
// NaN or an infinity (from the input, or from a setting far outside its range)
// clears the memories as suspend does.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/delay_line.h"
#include "dsp/one_pole_filter.h"
#include "dsp/wave_lfo.h"
#include "effects/ambience/comb_bank.h"
#include "effects/ambience/comb_lanes.h"
#include "effects/ambience/damped_comb.h"
#include "effects/ambience/diffusion_allpass.h"
#include "effects/ambience/reverb_parameters.h"
#include "framework/declared_effect.h"
#include "framework/output_mode.h"

class ReverbEffect : public OneLoopEffect<ReverbEffect, DeclaredEffect<reverb::ReverbProgram>> {
public:
    explicit ReverbEffect(audioMasterCallback host);

    // Frames each stage of the reverb runs through at a time.
    static constexpr int kChunkFrames = 64;

    void applyParameter(std::int32_t index, float value) override;
    void getParameterLabel(std::int32_t index, char* label) override;
    void suspend() override;
    void sampleRateChanged() override;

private:
    friend OneLoopEffect;
    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);
    void applySize(float v);
    void applyHighDamp(float v);
    // What one chunk of input gives the combs: their input and the group sums they add to.
    struct Excitation {
        std::array<float, kChunkFrames> x;
        std::array<double, kChunkFrames> sumA;
        std::array<double, kChunkFrames> sumB;
    };
    struct InputStage;
    void beginInput(InputStage& stage, const float* in, Excitation& out, int frames);
    void finishInput(InputStage& stage);
    void swirlBesideInput(const float* mix, float* swirled, int frames, InputStage& next);
    double swirlCentre();
    void readReflections(const float* x, float (*readings)[kChunkFrames], int frames);
    void reserveLines();
    void clearSignal();
    void clearLostSignal();

    // The settings the processing loop reads.
    float erLevel = 0.0f;
    float swirl = 0.0f;
    float density = 0.0f;

    static_assert(reverb::kCombCount == kCombLanes);
    CombBank combs;
    // The build of the comb lanes this instance runs, picked when it is created.
    const CombLanesRun combLanes = chosenCombLanes();
    DiffusionAllpass allpassLeft;
    DiffusionAllpass allpassRight;
    InterpolatingDelayLine swirlDelay;
    WaveLfo swirlLfo;
    OnePoleLowPass inputFilter;
    std::array<DelayLine, reverb::kTapCount> earlyTaps;
};
