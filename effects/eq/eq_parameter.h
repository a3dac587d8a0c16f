// One row of an equaliser's parameter table: the host's name and label texts and
// the law that turns a normalised value into the number its display shows. Every
// display is "  %.2f" of a number, except the master's, which shows decibels of a
// linear gain.
#pragma once

#include "framework/display.h"

enum class EqDisplay { number, decibels };

struct EqParameter {
    const char* name;
    const char* label;
    float (*shown)(float v);
    EqDisplay rule;
};

inline void showEqValue(EqDisplay rule, float value, char* text) {
    if (rule == EqDisplay::decibels) decibelText(value, text);
    else fixed2Text(value, text);
}

// The display of a parameter whose number is its normalised value itself.
inline float valueItself(float v) { return v; }
