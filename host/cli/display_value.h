// Values in the units a plug-in shows: "-12 dB", "250 ms", "1.5 kHz", "40%",
// or a text it shows ("Bi-Phase", "Off"). The plug-in's own display is the
// only source: the host reads it over the normalised range and searches for
// the value whose display shows what was asked for, so any plug-in works
// without a table of its laws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/lib/plugin.h"

namespace opfx {

// A display text read as a number and the unit after it: "  -12.04" is
// (-12.04, ""), "40%" is (40, "%"), "-oo" (and "-inf", "-°°", "-∞") minus
// infinity. Nothing for a text that does not start with a number.
struct Quantity {
    double number;
    std::string unit;  // as written, without surrounding blanks
};
std::optional<Quantity> readQuantity(std::string_view text);

// The normalised value chosen for a display request, and what the plug-in
// shows at it. `exact` is false when the law cannot show the request and
// the nearest display it can show was taken.
struct DisplayChoice {
    float value;
    std::string display;  // as the plug-in shows it, with its unit
    bool exact;
};

// Finds the normalised value whose display shows `request` (a text the
// parameter shows, or a number with a unit) for the parameter at `index`.
// The parameter's value is restored afterwards. Throws a usage error that
// names the displayable range (or texts) when the request is out of reach
// or in a unit the parameter does not use.
DisplayChoice findDisplayValue(host::Plugin& plugin, std::int32_t index, std::string_view request);

// What a parameter shows at 0, 0.5 and 1 and whether it is a choice among a
// few texts (a switch, a mode), read by setting the value; the value is
// restored afterwards.
struct DisplayRange {
    std::string atZero;
    std::string atHalf;
    std::string atOne;
    bool choice;
    std::vector<std::string> choices;  // the texts of a choice, in value order
};
DisplayRange displayRange(host::Plugin& plugin, std::int32_t index);

// The parameter's display with its unit, as a reader would write it:
// "-12.04 dB", "40%", "Off".
std::string displayWithUnit(host::Plugin& plugin, std::int32_t index);

}  // namespace opfx
