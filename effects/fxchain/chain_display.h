// How the chain's display rules turn a setting into its value text.
#pragma once

#include "effects/fxchain/fx_chain_parameters.h"

namespace fx_chain {

// What a rule formats: the setting, and for a filter corner whether the filter is bypassed.
struct Shown {
    double value;
    bool off = false;
};

// The text of a parameter whose section is off.
inline constexpr char kSectionOffText[] = "  Off  ";

void writeDisplay(DisplayRule rule, Shown shown, char* text);

}  // namespace fx_chain
