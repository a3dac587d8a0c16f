// The tone equaliser's parameters: indices, program record and factory values, and
// each parameter declared once with its texts, record field and display.
#pragma once

#include <array>
#include <cstdint>

#include "effects/eq/eq_laws.h"
#include "framework/parameter_declaration.h"

enum ToneEqParameter : std::int32_t {
    kToneMidFreq,
    kToneMidGain,
    kToneMidWidth,
    kToneLoGain,
    kToneHiGain,
    kToneMaster,
    kToneEqParameterCount
};

// Normalised parameter values (0 to 1) in index order, then the name.
struct ToneEqProgram {
    float midFreq;
    float midGain;
    float midWidth;
    float loGain;
    float hiGain;
    float master;
    char name[24];
};

// Every one of the 32 programs starts from these values.
inline constexpr ToneEqProgram kToneEqFactoryProgram = {
    // midFreq midGain midWidth loGain hiGain master
    0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
    "Tone EQ Program"};

// Every display is "  %.2f" of its number but the master's, which shows decibels.
inline constexpr std::array<ParameterDeclaration<ToneEqProgram>, kToneEqParameterCount> kToneEqParameters = {{
    {"  Mid ", "    Hz ", &ToneEqProgram::midFreq, DisplayRule::number, shownBy<peakingCentreHz>},
    {" Mid ", "  dB ", &ToneEqProgram::midGain, DisplayRule::number, shownBy<deadZonedGainDbOf>},
    {" Mid ", "Octaves", &ToneEqProgram::midWidth, DisplayRule::number, shownBy<peakingWidthOct>},
    {"  Lo ", "   dB ", &ToneEqProgram::loGain, DisplayRule::number, shownBy<deadZonedGainDbOf>},
    {"  Hi ", "   dB ", &ToneEqProgram::hiGain, DisplayRule::number, shownBy<deadZonedGainDbOf>},
    {" Master ", "  dB ", &ToneEqProgram::master, DisplayRule::decibels, shownBy<masterGainOf>},
}};

// A program's values are pushed through setParameter in index order.
inline constexpr std::array<std::int32_t, kToneEqParameterCount> kToneEqPushOrder = {0, 1, 2, 3, 4, 5};
