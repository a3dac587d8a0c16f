// GraphicEqEffect: mono seven-band graphic equaliser. Seven peaking bands one
// octave wide at 80, 160, 320, 640, 1280, 2560 and 5120 Hz in series, then a
// master gain; all its work is done in processReplacing.
//
//   band gains  −15 to +15 dB each, no dead zone (a band at 0 dB passes its input)
//   Master      linear gain 0 to 2 (−∞ to +6.02 dB)
//
// State: each band's last two inputs and outputs, which run on across blocks and
// parameter and program changes; suspend zeroes them, and so does a block that
// leaves any of them non-finite.
#pragma once

#include <array>
#include <cstdint>

#include "effects/eq/eq_band.h"
#include "effects/graphiceq/graphic_eq_program.h"
#include "framework/declared_effect.h"

class GraphicEqEffect : public DeclaredEffect<GraphicEqProgram> {
public:
    explicit GraphicEqEffect(audioMasterCallback host);
    ~GraphicEqEffect() override;

    void applyParameter(std::int32_t index, float value) override;
    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void getParameterName(std::int32_t index, char* text) override;
    void suspend() override;
    void sampleRateChanged() override;

private:
    static constexpr std::int32_t kProgramCount = 32;

    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);
    void clearLostState();
    void clearBands();

    float masterGain = 0.0f;
    std::array<EqBand, kGraphicEqBandCount> bands;
};
