#include "host/plot/parameter_texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace plot {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr std::uint16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string shownText(std::string_view text) {
    text = trimmed(text);
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        std::uint32_t code = byte;
        if (byte >= 0x80 && byte < 0xA0) code = kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : 0xFFFD;
        appendUtf8(out, code);
    }
    return out;
}

std::vector<ParameterText> parameterTexts(host::Plugin& plugin) {
    std::vector<ParameterText> texts;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        texts.push_back({shownText(plugin.parameterName(i)), shownText(plugin.parameterDisplay(i)),
                         shownText(plugin.parameterLabel(i))});
    }
    return texts;
}

std::optional<double> numberIn(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<BandMarker> bandMarkers(const std::vector<ParameterText>& parameters) {
    std::vector<BandMarker> markers;
    for (const ParameterText& p : parameters) {
        if (const auto hz = numberIn(p.label)) {
            markers.push_back({*hz, p.label + " Hz: " + p.display + " " + p.name});
            continue;
        }
        const auto hz = numberIn(p.display);
        if (lowerCase(p.label) != "hz" || !hz) continue;
        std::string text = p.name + " " + p.display + " Hz";
        for (const ParameterText& other : parameters) {
            if (&other != &p && other.name == p.name) text += ", " + other.display + " " + other.label;
        }
        markers.push_back({*hz, text});
    }
    std::sort(markers.begin(), markers.end(), [](const BandMarker& a, const BandMarker& b) { return a.hz < b.hz; });
    return markers;
}

std::optional<double> thresholdDb(const std::vector<ParameterText>& parameters) {
    for (const ParameterText& p : parameters) {
        if (lowerCase(p.name) == "threshold" && lowerCase(p.label) == "db") return numberIn(p.display);
    }
    return std::nullopt;
}

}  // namespace plot
