// FxChain: three effects in series on one input, with two outputs. A four-stage phaser
// (switchable) splits the input into a sum A and a difference B of input and phaser; an
// echo with a low-pass in its feedback loop is added to A and taken from B; a chorus
// (switchable) sweeps the first signal through a modulated delay and forms both outputs
// from it. While a section is switched off, its parameters are locked: they keep their
// values and show "  Off  ".
//
// Parameters (0.0 to 1.0, laws in fx_chain_parameters.h): Phaser (on/off), Phs Dep,
// Phs FdBk, Phs Rate, Delay (ms), Dly FdBk, Dly Cutoff (Hz), Dly Level, Chorus (on/off),
// Cho Dly (ms), Cho Depth, Cho Rate (Hz), Cho Fdbk.
//
// State: the phaser's stages and sweep, the echo line with its low-pass, the chorus line
// and its oscillator's position, and each loop's last output. The sweep constants are
// computed at the start of the first block after any parameter change. State that is no
// longer finite is emptied after the block that lost it.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/delay_line.h"
#include "dsp/wave_lfo.h"
#include "effects/common/filtered_echo.h"
#include "effects/common/swept_loop.h"
#include "effects/fxchain/chain_phaser.h"
#include "effects/fxchain/fx_chain_parameters.h"
#include "framework/declared_effect.h"
#include "framework/output_mode.h"

class FxChain : public OneLoopEffect<FxChain, DeclaredEffect<fx_chain::FxChainProgram>> {
public:
    explicit FxChain(audioMasterCallback host);

    void setParameter(std::int32_t index, float value) override;
    void applyParameter(std::int32_t index, float value) override;
    void getParameterDisplay(std::int32_t index, char* text) override;
    void suspend() override;
    void sampleRateChanged() override;

private:
    friend OneLoopEffect;
    template <typename Mode>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);

    // Whether the section a parameter belongs to is on; always for the echo's.
    bool sectionOn(std::int32_t index) const;
    int samplesOf(float ms);
    void clearDelays();
    void restartPhaser();
    void clearLostState(std::int32_t frames);
    void reserveEcho();

    // The values as the processing side has applied them.
    std::array<float, fx_chain::kParameterCount> live{};

    WaveLfo lfo;
    SweptLoop chorus;  // the chorus line with its base delay, sweep depth and last output
    FilteredEcho<DelayLine> echo;  // the echo line behind its low-pass, and its last output
    ChainPhaser phaser;

    bool sweepCurrent = false;  // cleared by every parameter change, set once the sweep is recomputed
    bool phaserOn = false;
    bool chorusOn = false;
    float phaserFeedback = 0.0f;
    float echoFeedback = 0.0f;
    float echoLevel = 0.0f;
    float chorusFeedback = 0.0f;
};
