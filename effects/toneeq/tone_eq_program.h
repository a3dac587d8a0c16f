// The tone equaliser's parameter indices, program record and factory values.
#pragma once

#include <cstdint>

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
    float values[kToneEqParameterCount];
    char name[24];
};

// Every one of the 32 programs starts from these values.
inline constexpr ToneEqProgram kToneEqFactoryProgram = {
    // midFreq midGain midWidth loGain hiGain master
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    "Tone EQ Program"};
