/*
 * Reads a plug-in's parameter texts and picks out the numbers that a plot can mark. parameterTexts
 * takes the texts once, and bandMarkers and thresholdDb then work on that list alone, without the
 * plug-in. Both rely on numberIn, which accepts a text only if all of it is a number.
 */
#include "host/plot/parameter_texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace plot {
namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // The cast matters because tolower is undefined for negative char values, which bytes of UTF-8
    // text can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

std::vector<ParameterText> parameterTexts(host::Plugin& plugin) {
    std::vector<ParameterText> texts;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        texts.push_back({shownText(plugin.parameterName(i)), shownText(plugin.parameterDisplay(i)),
                         shownText(plugin.parameterLabel(i))});
    }
    return texts;
}

std::optional<double> numberIn(std::string_view text) {
    text = host::trimmed(text);
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<BandMarker> bandMarkers(const std::vector<ParameterText>& parameters) {
    std::vector<BandMarker> markers;
    for (const ParameterText& p : parameters) {
        // A label of "1000" with display "3.0" and name "Gain" becomes "1000 Hz: 3.0 Gain".
        if (const auto hz = numberIn(p.label)) {
            markers.push_back({*hz, p.label + " Hz: " + p.display + " " + p.name});
            continue;
        }
        const auto hz = numberIn(p.display);
        if (lowerCase(p.label) != "hz" || !hz) continue;
        std::string text = p.name + " " + p.display + " Hz";
        for (const ParameterText& other : parameters) {
            // Compares addresses, so only the parameter itself is left out and not another one
            // with equal texts.
            if (&other != &p && other.name == p.name) text += ", " + other.display + " " + other.label;
        }
        markers.push_back({*hz, text});
    }
    std::sort(markers.begin(), markers.end(), [](const BandMarker& a, const BandMarker& b) { return a.hz < b.hz; });
    return markers;
}

std::optional<double> thresholdDb(const std::vector<ParameterText>& parameters) {
    for (const ParameterText& p : parameters) {
        // The first match decides: if its display is not a number, the result is empty and no
        // later parameter is tried.
        if (lowerCase(p.name) == "threshold" && lowerCase(p.label) == "db") return numberIn(p.display);
    }
    return std::nullopt;
}

}  // namespace plot
