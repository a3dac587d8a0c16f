// Small texts the host-behaviour checks put in their reports.
#pragma once

#include <cstdint>
#include <string>

namespace robustness {

// A parameter or program name without the padding plug-ins give it for their displays.
inline std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "44100" for 44100 Hz.
inline std::string rateText(float rate) { return std::to_string(static_cast<std::int64_t>(rate)); }

}  // namespace robustness
