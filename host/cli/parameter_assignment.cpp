#include "host/cli/parameter_assignment.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "host/cli/command_error.h"
#include "host/cli/plugin_text.h"

namespace opfx {
namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string parameterNames(host::Plugin& plugin) {
    std::string names;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        names += (i ? ", " : "") + shownText(plugin.parameterName(i));
    }
    return names.empty() ? "it has none" : "its parameters: " + names;
}

std::int32_t parameterIndex(host::Plugin& plugin, std::string_view key, const std::string& assignment) {
    const std::string filename = std::filesystem::path(plugin.path()).filename().string();
    if (allDigits(key)) {
        std::int32_t index = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (error != std::errc() || end != key.data() + key.size() || index >= plugin.numParams()) {
            throw usageError("--param " + assignment + ": " + filename + " has parameters 0 to " +
                             std::to_string(plugin.numParams() - 1));
        }
        return index;
    }
    const std::string wanted = nameKey(key);
    std::vector<std::int32_t> matches;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        if (nameKey(plugin.parameterName(i)) == wanted) matches.push_back(i);
    }
    if (matches.empty()) {
        throw usageError("--param " + assignment + ": " + filename + " has no parameter '" + std::string(trimmed(key)) +
                         "' (" + parameterNames(plugin) + ")");
    }
    if (matches.size() > 1) {
        throw usageError("--param " + assignment + ": several parameters have that name; give its index (" +
                         std::to_string(matches[0]) + " or " + std::to_string(matches[1]) + ")");
    }
    return matches[0];
}

float parameterValue(std::string_view text, const std::string& assignment) {
    text = trimmed(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw usageError("--param " + assignment + ": '" + std::string(text) + "' is not a number");
    }
    if (value < 0.0 || value > 1.0) {
        throw usageError("--param " + assignment + ": the value must lie from 0 to 1 (parameters are normalised)");
    }
    return static_cast<float>(value);
}

}  // namespace

ParameterSetting resolveParameter(host::Plugin& plugin, const std::string& assignment) {
    const auto equals = assignment.rfind('=');
    if (equals == std::string::npos) throw usageError("--param " + assignment + ": expected NAME=VALUE or INDEX=VALUE");
    const std::string_view text(assignment);
    const std::int32_t index = parameterIndex(plugin, trimmed(text.substr(0, equals)), assignment);
    return {index, parameterValue(text.substr(equals + 1), assignment)};
}

std::vector<ParameterSetting> resolveParameters(host::Plugin& plugin, const std::vector<std::string>& assignments) {
    std::vector<ParameterSetting> settings;
    for (const auto& assignment : assignments) settings.push_back(resolveParameter(plugin, assignment));
    return settings;
}

}  // namespace opfx
