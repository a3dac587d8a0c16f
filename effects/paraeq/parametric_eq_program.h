// The parametric equaliser's program record and its factory values.
#pragma once

// Normalised parameter values (0 to 1) in the record's own order, then the name.
struct ParametricEqProgram {
    float midFreq;
    float midGain;
    float midWidth;
    float loGain;
    float hiGain;
    float master;
    float mid2Freq;
    float mid2Gain;
    float mid2Width;
    float loFreq;
    float loSlope;
    float hiFreq;
    float hiSlope;
    char name[24];
};

// Every one of the 32 programs starts from these values.
inline constexpr ParametricEqProgram kParametricEqFactoryProgram = {
    // midFreq midGain midWidth loGain hiGain master mid2Freq mid2Gain mid2Width loFreq loSlope hiFreq hiSlope
    0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f, 0.5f, 0.5f, 0.45f, 0.95f, 0.6f, 0.95f,
    "Para EQ Program"};
