// The graphic equaliser's parameters: indices, program record and factory values, and
// each parameter declared once with its texts, record field and display.
#pragma once

#include <array>
#include <cstdint>

#include "effects/eq/eq_laws.h"
#include "framework/parameter_declaration.h"

inline constexpr std::int32_t kGraphicEqBandCount = 7;
// Indices 0 to 6 are the band gains, lowest band first; then the master.
inline constexpr std::int32_t kGraphicMaster = kGraphicEqBandCount;
inline constexpr std::int32_t kGraphicEqParameterCount = kGraphicEqBandCount + 1;

// Band k sits at 80 × 2^k Hz.
inline constexpr std::array<float, kGraphicEqBandCount> kGraphicBandCentreHz = {80.0f,   160.0f,  320.0f, 640.0f,
                                                                                1280.0f, 2560.0f, 5120.0f};

// Normalised parameter values (0 to 1) in index order, then the name.
struct GraphicEqProgram {
    float band80;
    float band160;
    float band320;
    float band640;
    float band1280;
    float band2560;
    float band5120;
    float master;
    char name[24];
};

// Every one of the 32 programs starts from these values.
inline constexpr GraphicEqProgram kGraphicEqFactoryProgram = {
    // 80 Hz 160 Hz 320 Hz 640 Hz 1280 Hz 2560 Hz 5120 Hz master
    0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
    "Graphic EQ Program"};

// Every band gain carries this name.
inline constexpr char kGraphicBandName[] = "  dB ";

// The host shows a band's frequency as its unit label. A band's display is "  %.2f" of
// its gain, with no dead zone; the master's shows decibels. The bands share their name,
// so each carries a readable name of its own and the unit its label does not give.
using GraphicRow = ParameterDeclaration<GraphicEqProgram>;
inline constexpr std::array<GraphicRow, kGraphicEqParameterCount> kGraphicEqParameters = {{
    readableAs("Band 80 Hz",
               GraphicRow{kGraphicBandName, "    80 ", &GraphicEqProgram::band80,
                          DisplayRule::number, shownBy<gainDbOf>}, "dB"),
    readableAs("Band 160 Hz",
               GraphicRow{kGraphicBandName, "   160 ", &GraphicEqProgram::band160,
                          DisplayRule::number, shownBy<gainDbOf>}, "dB"),
    readableAs("Band 320 Hz",
               GraphicRow{kGraphicBandName, "   320 ", &GraphicEqProgram::band320,
                          DisplayRule::number, shownBy<gainDbOf>}, "dB"),
    readableAs("Band 640 Hz",
               GraphicRow{kGraphicBandName, "   640 ", &GraphicEqProgram::band640,
                          DisplayRule::number, shownBy<gainDbOf>}, "dB"),
    readableAs("Band 1280 Hz",
               GraphicRow{kGraphicBandName, "  1280 ", &GraphicEqProgram::band1280,
                          DisplayRule::number, shownBy<gainDbOf>}, "dB"),
    readableAs("Band 2560 Hz",
               GraphicRow{kGraphicBandName, "  2560 ", &GraphicEqProgram::band2560,
                          DisplayRule::number, shownBy<gainDbOf>}, "dB"),
    readableAs("Band 5120 Hz",
               GraphicRow{kGraphicBandName, "  5120 ", &GraphicEqProgram::band5120,
                          DisplayRule::number, shownBy<gainDbOf>}, "dB"),
    {" Master ", "  dB ", &GraphicEqProgram::master, DisplayRule::decibels, shownBy<masterGainOf>},
}};

// A program's values are pushed through setParameter in index order.
inline constexpr std::array<std::int32_t, kGraphicEqParameterCount> kGraphicEqPushOrder = {0, 1, 2, 3, 4, 5, 6, 7};
