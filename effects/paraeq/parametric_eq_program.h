// The parametric equaliser's program record and its factory values.
#pragma once

#include <array>
#include <cstdint>

#include "effects/paraeq/parametric_eq_parameters.h"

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

// The record field that holds each parameter index.
inline constexpr std::array<float ParametricEqProgram::*, kParametricEqParameterCount> kParametricEqStoredAt = {
    &ParametricEqProgram::midFreq,  &ParametricEqProgram::midGain,  &ParametricEqProgram::midWidth,
    &ParametricEqProgram::mid2Freq, &ParametricEqProgram::mid2Gain, &ParametricEqProgram::mid2Width,
    &ParametricEqProgram::loGain,   &ParametricEqProgram::loFreq,   &ParametricEqProgram::loSlope,
    &ParametricEqProgram::hiGain,   &ParametricEqProgram::hiFreq,   &ParametricEqProgram::hiSlope,
    &ParametricEqProgram::master};

// The order in which a program's values are pushed through setParameter.
inline constexpr std::array<std::int32_t, kParametricEqParameterCount> kParametricEqPushOrder = {
    0, 1, 2, 3, 4, 5, 6, 9, 8, 7, 11, 10, 12};
