// The graphic equaliser's parameter indices, program record and factory values.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kGraphicEqBandCount = 7;
// Indices 0 to 6 are the band gains, lowest band first; then the master.
inline constexpr std::int32_t kGraphicMaster = kGraphicEqBandCount;
inline constexpr std::int32_t kGraphicEqParameterCount = kGraphicEqBandCount + 1;

// Normalised parameter values (0 to 1) in index order, then the name.
struct GraphicEqProgram {
    float values[kGraphicEqParameterCount];
    char name[24];
};

// Every one of the 32 programs starts from these values.
inline constexpr GraphicEqProgram kGraphicEqFactoryProgram = {
    // 80 Hz 160 Hz 320 Hz 640 Hz 1280 Hz 2560 Hz 5120 Hz master
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    "Graphic EQ Program"};
