// How an LV2 control port carries a parameter: its value is the number the parameter's
// display shows, in display units (decibels, hertz, milliseconds, percent, a choice's
// index, 0 or 1 for a switch), and the effect still receives the normalised value of its
// own law. Going back from a port value to the normalised value inverts the law
// numerically: the law is monotone, so a search over the floats from 0 to 1 finds the
// value whose shown number lies nearest. Nothing here allocates.
#pragma once

#include "framework/parameter_declaration.h"

namespace lv2face {

// The rate the descriptions' ranges, defaults and presets are given at; a number that
// depends on the rate (a settling time) means the same number of units at any other.
inline constexpr float kDescriptionRate = 44100.0f;

// Decibel ports start here: a gain of zero, or any gain below this, is this many dB.
inline constexpr double kDecibelFloor = -90.0;

enum class PortKind { continuous, integer, toggle };

PortKind portKindOf(const ParameterFacts& facts);

// The port value that stands for the normalised value v at a sample rate.
double portValueOf(const ParameterFacts& facts, float v, float sampleRate);

// The normalised value a port value stands for: the float in 0 to 1 whose port value is
// nearest, the lower one of two equally near; beyond the ends, the nearer end.
float normalisedOf(const ParameterFacts& facts, float portValue, float sampleRate);

}  // namespace lv2face
