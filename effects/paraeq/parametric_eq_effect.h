// ParametricEqEffect: mono four-band parametric equaliser. A low shelf, two
// peaking bands and a high shelf in series, then a master gain; all its work is
// done in processReplacing.
//
//   Mid, Mid2   centre 100 to 8000 Hz (cubic), gain −15 to +15 dB, width 0.1 to 4 octaves
//   Lo          gain −15 to +15 dB, corner 50 to 200 Hz (square law), slope 0 to 1
//   Hi          gain −15 to +15 dB, corner 8000 to 16000 Hz (square law), slope 0 to 1
//   Master      linear gain 0 to 2 (−∞ to +6.02 dB)
//
// A gain within 0.4 dB of zero switches its band off. State: each band's last two
// inputs and outputs, which run on across blocks and parameter and program
// changes; suspend zeroes them, and so does a block that leaves any of them
// non-finite.
#pragma once

#include <cstdint>

#include "effects/eq/eq_band.h"
#include "effects/paraeq/parametric_eq_parameters.h"
#include "effects/paraeq/parametric_eq_program.h"
#include "framework/declared_effect.h"

class ParametricEqEffect : public DeclaredEffect<ParametricEqProgram> {
public:
    explicit ParametricEqEffect(audioMasterCallback host);
    ~ParametricEqEffect() override;

    void applyParameter(std::int32_t index, float value) override;
    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void suspend() override;
    void sampleRateChanged() override;

    // Each redesigns its band from the physical fields.
    virtual void updateMidBand();
    virtual void updateMid2Band();
    virtual void updateLoBand();
    virtual void updateHiBand();

private:
    static constexpr std::int32_t kProgramCount = 32;

    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);
    void clearLostState();
    void clearBands();

    float midFreqHz = 0.0f;
    float midGainDb = 0.0f;
    float midWidthOct = 0.0f;
    float mid2FreqHz = 0.0f;
    float mid2GainDb = 0.0f;
    float mid2WidthOct = 0.0f;
    float loFreqHz = 0.0f;
    float loGainDb = 0.0f;
    float loSlope = 0.0f;
    float hiFreqHz = 0.0f;
    float hiGainDb = 0.0f;
    float hiSlope = 0.0f;
    float masterGain = 0.0f;
    EqBand midBand;
    EqBand mid2Band;
    EqBand loBand;
    EqBand hiBand;
};
