// The parametric equaliser's parameters: indices, shelf-corner laws, and each parameter
// declared once with its texts, record field and display.
#pragma once

#include <array>
#include <cstdint>

#include "effects/eq/eq_laws.h"
#include "effects/paraeq/parametric_eq_program.h"
#include "framework/parameter_declaration.h"

enum ParametricEqParameter : std::int32_t {
    kParaMidFreq,
    kParaMidGain,
    kParaMidWidth,
    kParaMid2Freq,
    kParaMid2Gain,
    kParaMid2Width,
    kParaLoGain,
    kParaLoFreq,
    kParaLoSlope,
    kParaHiGain,
    kParaHiFreq,
    kParaHiSlope,
    kParaMaster,
    kParametricEqParameterCount
};

// Low-shelf corner: 50 to 200 Hz on a square law.
inline float lowShelfCornerHz(float v) {
    const double x = v;
    return static_cast<float>(50.0 + 150.0 * x * x);
}

// High-shelf corner: 8000 to 16000 Hz on a square law.
inline float highShelfCornerHz(float v) {
    const double x = v;
    return static_cast<float>(8000.0 + 8000.0 * x * x);
}

// Every display is "  %.2f" of its number but the master's, which shows decibels. The
// bands' parameters share their names, so each carries a readable name of its own.
using ParaRow = ParameterDeclaration<ParametricEqProgram>;
inline constexpr std::array<ParaRow, kParametricEqParameterCount> kParametricEqParameters = {{
    readableAs("Mid 1 Freq",
               ParaRow{"  Mid ", "    Hz ", &ParametricEqProgram::midFreq,
                       DisplayRule::number, shownBy<peakingCentreHz>}),
    readableAs("Mid 1 Gain",
               ParaRow{" Mid ", "  dB ", &ParametricEqProgram::midGain,
                       DisplayRule::number, shownBy<deadZonedGainDbOf>}),
    readableAs("Mid 1 Width",
               ParaRow{" Mid ", "Octaves", &ParametricEqProgram::midWidth,
                       DisplayRule::number, shownBy<peakingWidthOct>}),
    readableAs("Mid 2 Freq",
               ParaRow{"  Mid2 ", "    Hz ", &ParametricEqProgram::mid2Freq,
                       DisplayRule::number, shownBy<peakingCentreHz>}),
    readableAs("Mid 2 Gain",
               ParaRow{" Mid2 ", "  dB ", &ParametricEqProgram::mid2Gain,
                       DisplayRule::number, shownBy<deadZonedGainDbOf>}),
    readableAs("Mid 2 Width",
               ParaRow{" Mid2 ", "Octaves", &ParametricEqProgram::mid2Width,
                       DisplayRule::number, shownBy<peakingWidthOct>}),
    readableAs("Lo Gain",
               ParaRow{"  Lo ", "   dB ", &ParametricEqProgram::loGain,
                       DisplayRule::number, shownBy<deadZonedGainDbOf>}),
    readableAs("Lo Freq",
               ParaRow{"  Lo ", "  Hz ", &ParametricEqProgram::loFreq, DisplayRule::number, shownBy<lowShelfCornerHz>}),
    readableAs("Lo Slope",
               ParaRow{"  Lo ", " Slope ", &ParametricEqProgram::loSlope, DisplayRule::number}),
    readableAs("Hi Gain",
               ParaRow{"  Hi ", "   dB ", &ParametricEqProgram::hiGain,
                       DisplayRule::number, shownBy<deadZonedGainDbOf>}),
    readableAs("Hi Freq",
               ParaRow{"  Hi ", "  Hz ", &ParametricEqProgram::hiFreq,
                       DisplayRule::number, shownBy<highShelfCornerHz>}),
    readableAs("Hi Slope",
               ParaRow{"  Hi ", " Slope", &ParametricEqProgram::hiSlope, DisplayRule::number}),
    {" Master ", "  dB ", &ParametricEqProgram::master, DisplayRule::decibels, shownBy<masterGainOf>},
}};

// The order in which a program's values are pushed through setParameter.
inline constexpr std::array<std::int32_t, kParametricEqParameterCount> kParametricEqPushOrder = {
    0, 1, 2, 3, 4, 5, 6, 9, 8, 7, 11, 10, 12};
