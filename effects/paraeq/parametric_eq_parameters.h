// The parametric equaliser's parameter indices.
#pragma once

#include <cstdint>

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
