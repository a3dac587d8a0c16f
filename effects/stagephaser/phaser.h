// Phaser: mono in, stereo out. The input, plus feedback taken after section 4 of
// chain A, runs through a chain of 2, 4, 6 or 8 first-order all-pass sections
// whose break frequency sweeps exponentially (a triangle in log-frequency) from
// the centre frequency up over the set number of octaves and back. The phased
// signal (wet) and the input (dry) are mixed and sent out in one of three stereo
// modes: IN, the same signal on both outputs; OUT, the right one inverted;
// Bi-Phase, a second chain swept the opposite way feeds the right output.
//
// Parameters are in phaser_parameters.h. State: the two chains of eight
// sections, both sweep positions and directions. The sweep constants are worked
// out lazily at the start of the next processing call after any parameter change
// or suspend. While input and feedback stay below 1e-8 both chains are cleared
// once and then no work is done and the sweep stands still. A block that leaves
// a chain holding a NaN or an infinity (from the input, or from a setting far
// outside its range) clears that chain; a sweep position that is no longer a
// number starts the sweep again, as does one that a negative centre left below
// zero once the centre is at or above zero again (the chains then start from
// rest).
#pragma once

#include <cstdint>

#include "dsp/swept_allpass.h"
#include "dsp/vector_variant.h"
#include "effects/stagephaser/allpass_chain.h"
#include "effects/stagephaser/phaser_parameters.h"
#include "framework/declared_effect.h"
#include "framework/output_mode.h"

class Phaser : public OneLoopEffect<Phaser, DeclaredEffect<phaser::PhaserProgram>> {
public:
    explicit Phaser(audioMasterCallback host);

    void setParameter(std::int32_t index, float value) override;
    void applyParameter(std::int32_t index, float value) override;
    void suspend() override;

private:
    friend OneLoopEffect;
    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);
    // The loops for one section count (2, 4, 6 or 8): IN and OUT, and Bi-Phase.
    template <typename Output, int kStages>
    void runSections(float** inputs, float** outputs, std::int32_t sampleFrames);
    template <typename Output, int kStages>
    void runBiPhase(float** inputs, float** outputs, std::int32_t sampleFrames);
    void computeSweep();
    void clearLostState();

    // The settings as the processing side holds them.
    float dryValue = 0.0f;
    float wetValue = 0.0f;
    float centerValue = 0.0f;
    float depthValue = 0.0f;
    float rateValue = 0.0f;
    float feedbackGain = 0.0f;
    int modeIndex = 0;
    int stageIndex = 0;

    bool coefficientsValid = false;
    bool sweepStarted = false;
    // The limits as prewarp values ω = π·f / sample rate, at the centre frequency and at
    // the top of the sweep; the rising step is the per-sample multiplier while rising.
    SweepLimits sweep;
    SweepPosition sweepA;
    SweepPosition sweepB;

    AllpassChain chainA;
    AllpassChain chainB;

    // The Bi-Phase loop's build, picked when the instance is created.
    const VectorVariant vectorVariant = chosenVectorVariant();
};
