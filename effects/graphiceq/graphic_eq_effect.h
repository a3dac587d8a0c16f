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

#include <cstdint>

#include "effects/eq/eq_effect.h"
#include "effects/graphiceq/graphic_eq_program.h"

class GraphicEqEffect : public EqEffect<GraphicEqEffect, GraphicEqProgram, kGraphicEqBandCount> {
public:
    explicit GraphicEqEffect(audioMasterCallback host);

    void applyParameter(std::int32_t index, float value) override;
    void getParameterName(std::int32_t index, char* text) override;

private:
    static constexpr float kBandWidthOct = 1.0f;

    friend EqEffect;
    template <typename Output>
    void filterBlock(const float* in, float* out, std::int32_t sampleFrames);
};
