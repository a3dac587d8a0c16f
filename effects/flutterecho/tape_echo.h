// TapeEcho: a mono-in, stereo-out tape echo. A long tap at the set delay and a short tap
// at half of it run side by side; an oscillator wobbles both delays together, in whole
// samples, like an uneven tape transport. Each tap's output feeds the other tap's input
// (crossed feedback) through a two-section high cut, so the echoes alternate between the
// two delays and the two pan positions; a low cut thins what enters the echoes.
//
// Parameters (0.0 to 1.0, laws in tape_echo_parameters.h): Delay (ms), FeedBack, Flutter
// (depth in %), Rate (Hz), LFO (shape), Hi Cut and Lo Cut (Hz), Dry:Wet, Pan A, Pan B,
// Out A, Out B, Master (%).
//
// State: both delay lines, the high-cut sections and the low cut, the flutter oscillator's
// position, and each tap's previous output (the feedback source). suspend and a change of
// sample rate empty the echoes; the oscillator runs on. State that is no longer finite is
// emptied after the block that lost it.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/butterworth_filter.h"
#include "dsp/delay_line.h"
#include "dsp/vector_variant.h"
#include "dsp/wave_lfo.h"
#include "effects/common/filtered_echo.h"
#include "effects/flutterecho/tap_pair_lanes.h"
#include "effects/flutterecho/tape_echo_parameters.h"
#include "framework/declared_effect.h"
#include "framework/output_mode.h"

class TapeEcho : public OneLoopEffect<TapeEcho, DeclaredEffect<tape_echo::TapeEchoProgram>> {
public:
    explicit TapeEcho(audioMasterCallback host);

    void applyParameter(std::int32_t index, float value) override;
    void suspend() override;
    void sampleRateChanged() override;

private:
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);

    void applyDelay();
    void updateGains();
    void clearEchoes();
    void clearLostState(std::int32_t frames, const tape_echo::EchoParts& parts);
    void holdLongestTaps();

    // The values as the processing side has applied them.
    std::array<float, tape_echo::kParameterCount> live{};

    // Each tap's line behind its high cut, and its previous output.
    FilteredEcho<InterpolatingDelayLine> longEcho;
    FilteredEcho<InterpolatingDelayLine> shortEcho;
    ButterworthHighPass loCut;
    WaveLfo lfo;
    // The build of the processing loop this instance runs, chosen when it is created.
    VectorVariant variant = chosenVectorVariant();

    std::int32_t delaySamples = 1;
    float feedback = 0.0f;
    float flutterDepth = 0.0f;
    float outA = 0.0f;
    float outB = 0.0f;
    float master = 0.0f;
    float gainAL = 0.0f;
    float gainAR = 0.0f;
    float gainBL = 0.0f;
    float gainBR = 0.0f;
    float dryGain = 1.0f;
};
