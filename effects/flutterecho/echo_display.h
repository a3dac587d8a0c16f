// How the tape echo's display rules turn a setting into its value text.
#pragma once

#include "effects/flutterecho/tape_echo_parameters.h"

namespace tape_echo {

// What a rule formats: the setting, and for a filter corner whether the filter is bypassed.
struct Shown {
    double value;
    bool off = false;
};

void writeDisplay(DisplayRule rule, Shown shown, char* text);

}  // namespace tape_echo
