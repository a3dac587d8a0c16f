// One row of an equaliser's parameter table: the host's name and label texts and
// the live value the display shows. Every display is "  %.2f" of a number, except
// the master's, which shows decibels of a linear gain.
#pragma once

#include "framework/display.h"

enum class EqDisplay { number, decibels };

template <typename Effect>
struct EqParameter {
    const char* name;
    const char* label;
    float Effect::*shown;
    EqDisplay rule;
};

inline void showEqValue(EqDisplay rule, float value, char* text) {
    if (rule == EqDisplay::decibels) decibelText(value, text);
    else fixed2Text(value, text);
}
