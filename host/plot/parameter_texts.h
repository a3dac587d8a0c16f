// What a plot tells about a plug-in's settings, read through its record like
// any host reads it: each parameter's name, display and label, and what can be
// understood from them (band frequencies of an equaliser, a threshold).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/lib/plugin.h"
#include "host/lib/plugin_text_encoding.h"

namespace plot {

// Texts trimmed of their padding blanks, in UTF-8.
struct ParameterText {
    std::string name;
    std::string display;
    std::string label;
};

std::vector<ParameterText> parameterTexts(host::Plugin& plugin);

// A plug-in's text as a plot shows it: without padding blanks, in UTF-8, as everywhere
// in the host.
using host::shownText;

// The number a text shows when it is nothing but a number ("  1087.50"), read
// the same in every locale.
std::optional<double> numberIn(std::string_view text);

// A band of an equaliser as its parameters show it: a parameter whose unit is
// "Hz" places a band at its displayed frequency and gathers the other
// parameters of the same name ("Mid": gain, width); a parameter whose label is
// a bare number (a graphic equaliser's band) places a band at that frequency.
struct BandMarker {
    double hz;
    std::string text;  // "Mid 1087.50 Hz, 6.00 dB, 2.05 Octaves"
};

std::vector<BandMarker> bandMarkers(const std::vector<ParameterText>& parameters);

// The displayed value of a parameter named "Threshold" (any case) in dB.
std::optional<double> thresholdDb(const std::vector<ParameterText>& parameters);

}  // namespace plot
