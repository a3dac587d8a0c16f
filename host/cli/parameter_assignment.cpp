/*
 * Turns --param texts and a preset file into index and value pairs, working on a live plug-in
 * because names, labels and displays are read from it. The left part of an assignment is looked up
 * as an index, a name, a count or a label; the right part is a normalised value or goes to a
 * search of the displays. Preset values come first, and each assignment is resolved with the
 * earlier ones applied, so order matters. The plug-in's program and values are put back when the
 * scope ends, also on an exception.
 */
#include "host/cli/parameter_assignment.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "host/cli/command_error.h"
#include "host/cli/display_value.h"
#include "host/cli/plugin_preparation.h"
#include "host/cli/plugin_text.h"
#include "host/cli/preset_file.h"

namespace opfx {

// The header's extern declaration gives this pointer external linkage; a const at namespace scope
// is otherwise local to its file.
const char* const kParamHelp =
    "Parameter value, NAME=VALUE or INDEX=VALUE: a bare number is normalised from 0 to 1, a number with a "
    "unit (-12 dB, 250 ms, 1.5 kHz, 40%) or a text it shows (Off, Bi-Phase) is found through the plug-in's "
    "displays; names ignore case and surrounding blanks, NAME#K is the K-th of that name, 'NAME LABEL' the one "
    "with that label; one per -p, repeat -p for more";

namespace {

// False for an empty text, so "Mid#" is not a count, and for a sign, so "-1" is not an index.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string fileName(const host::Plugin& plugin) { return std::filesystem::path(plugin.path()).filename().string(); }

std::string parameterNames(host::Plugin& plugin) {
    std::string names;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        names += (i ? ", " : "") + shownText(plugin.parameterName(i));
    }
    return names.empty() ? "it has none" : "its parameters: " + names;
}

// Compares the normalised keys of the shown texts. Matches come in ascending index order, which is
// what K in NAME#K counts, and ambiguity numbers them the same way.
std::vector<std::int32_t> named(host::Plugin& plugin, std::string_view name) {
    const std::string wanted = nameKey(name);
    std::vector<std::int32_t> matches;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        if (nameKey(shownText(plugin.parameterName(i))) == wanted) matches.push_back(i);
    }
    return matches;
}

// "Mid#2": the second parameter named Mid.
std::optional<std::int32_t> byCount(host::Plugin& plugin, std::string_view key, const std::string& assignment) {
    const auto hash = key.rfind('#');
    // Not a count unless digits follow the last '#', so a name holding '#' elsewhere goes on to
    // byLabel.
    if (hash == std::string_view::npos || !allDigits(key.substr(hash + 1))) return std::nullopt;
    const auto matches = named(plugin, key.substr(0, hash));
    if (matches.empty()) return std::nullopt;
    std::size_t count = 0;
    const std::string_view digits = key.substr(hash + 1);
    // from_chars leaves count at 0 when the digits overflow it, and the range check below refuses
    // 0, so the error needs no test of its own.
    std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (count < 1 || count > matches.size()) {
        throw usageError("--param " + assignment + ": " + fileName(plugin) + " has " + std::to_string(matches.size()) +
                         " parameters named '" + std::string(trimmed(key.substr(0, hash))) + "', #1 to #" +
                         std::to_string(matches.size()));
    }
    // K counts from 1: with Mid at indices 2 and 5, "Mid#2" picks matches[1], which is 5.
    return matches[count - 1];
}

// "dB 640": the parameter named dB whose label is 640; the name may hold blanks.
std::optional<std::int32_t> byLabel(host::Plugin& plugin, std::string_view key) {
    // Tries the splits from the last blank leftwards, as name and label may both hold blanks: "Low
    // Mid Hz" is first "Low Mid" with label "Hz", then "Low" with label "Mid Hz". Ending at blank
    // 0 keeps blank - 1 from wrapping round to npos, which would start again from the end.
    for (auto blank = key.rfind(' '); blank != std::string_view::npos && blank > 0; blank = key.rfind(' ', blank - 1)) {
        const std::string label = nameKey(key.substr(blank + 1));
        std::vector<std::int32_t> matches;
        for (const std::int32_t i : named(plugin, key.substr(0, blank))) {
            if (nameKey(shownText(plugin.parameterLabel(i))) == label) matches.push_back(i);
        }
        // Several matches at one split decide nothing, so the search goes on with a shorter name.
        if (matches.size() == 1) return matches.front();
    }
    return std::nullopt;
}

std::string ambiguity(host::Plugin& plugin, std::string_view key, const std::vector<std::int32_t>& matches,
                      const std::string& assignment) {
    const std::string name(trimmed(key));
    std::string text = "--param " + assignment + ": " + fileName(plugin) + " has " + std::to_string(matches.size()) +
                       " parameters named '" + name + "'; give " + name + "#K, '" + name + " LABEL' or the index: ";
    for (std::size_t k = 0; k < matches.size(); ++k) {
        const std::int32_t i = matches[k];
        text += (k ? "; " : "") + std::to_string(i) + " = " + name + "#" + std::to_string(k + 1) + ", label '" +
                shownText(plugin.parameterLabel(i)) + "', shows " + shownText(plugin.parameterDisplay(i));
    }
    return text;
}

// Digits alone are an index, so a parameter whose name is all digits is reached by its index. A
// full name is tried before NAME#K and NAME LABEL, so a parameter really called "Mid#2" wins over
// the second Mid.
std::int32_t parameterIndex(host::Plugin& plugin, std::string_view key, const std::string& assignment) {
    if (allDigits(key)) {
        std::int32_t index = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (error != std::errc() || end != key.data() + key.size() || index >= plugin.numParams()) {
            throw usageError("--param " + assignment + ": " + fileName(plugin) + " has parameters 0 to " +
                             std::to_string(plugin.numParams() - 1));
        }
        return index;
    }
    const auto matches = named(plugin, key);
    if (matches.size() == 1) return matches.front();
    if (matches.size() > 1) throw usageError(ambiguity(plugin, key, matches, assignment));
    if (const auto counted = byCount(plugin, key, assignment)) return *counted;
    if (const auto labelled = byLabel(plugin, key)) return *labelled;
    throw usageError("--param " + assignment + ": " + fileName(plugin) + " has no parameter '" +
                     std::string(trimmed(key)) + "' (" + parameterNames(plugin) + ")");
}

// A bare number, as a normalised value; "nan" and "inf" are none.
std::optional<double> bareNumber(std::string_view text) {
    // from_chars would accept "nan" and "inf", so the first character after a minus must be a
    // digit or a point.
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || !((digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.')) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "0.5" is one, while "40%" stops at the '%' and "250 ms"
    // at the blank, and both go to the display search.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The plug-in's values as they were, put back when resolution is done.
class RestoredState {
public:
    explicit RestoredState(host::Plugin& pluginIn) : plugin(pluginIn), program(pluginIn.program()) {
        for (std::int32_t i = 0; i < plugin.numParams(); ++i) values.push_back(plugin.parameter(i));
    }
    ~RestoredState() {
        // The program goes first, because selecting one can overwrite the parameter values, which
        // are restored after it.
        if (plugin.numPrograms() > 0 && plugin.program() != program) plugin.setProgram(program);
        for (std::int32_t i = 0; i < plugin.numParams(); ++i)
            plugin.setParameter(i, values[static_cast<std::size_t>(i)]);
    }
    RestoredState(const RestoredState&) = delete;
    RestoredState& operator=(const RestoredState&) = delete;

private:
    host::Plugin& plugin;
    std::int32_t program;
    std::vector<float> values;
};

std::string valueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

}  // namespace

ParameterChoice resolveParameter(host::Plugin& plugin, const std::string& assignment) {
    // The last '=' splits, so a name may hold one and a value may not: "A=B=0.5" sets the
    // parameter "A=B" to 0.5.
    const auto equals = assignment.rfind('=');
    if (equals == std::string::npos) throw usageError("--param " + assignment + ": expected NAME=VALUE or INDEX=VALUE");
    const std::string_view text(assignment);
    const std::int32_t index = parameterIndex(plugin, trimmed(text.substr(0, equals)), assignment);
    const std::string_view given = trimmed(text.substr(equals + 1));
    if (given.empty()) throw usageError("--param " + assignment + ": no value after '='");
    if (const auto number = bareNumber(given)) {
        // "-12" without a unit lands here too: it parses as a number, and the range check answers
        // with advice to add the unit instead of searching the displays.
        if (!std::isfinite(*number) || *number < 0.0 || *number > 1.0) {
            const DisplayRange range = displayRange(plugin, index);
            throw usageError("--param " + assignment +
                             ": a bare number is normalised, from 0 to 1; give a unit for a value as the plug-in "
                             "shows it (as in '-12 dB'); it shows " +
                             range.atZero + " to " + range.atOne);
        }
        const float value = static_cast<float>(*number);
        // The value has to be set for the plug-in to show it; the earlier one is put back so that
        // a caller without a RestoredState sees no change.
        const float before = plugin.parameter(index);
        plugin.setParameter(index, value);
        std::string display = displayWithUnit(plugin, index);
        plugin.setParameter(index, before);
        return {{index, value}, assignment, std::move(display), false, true};
    }
    try {
        const DisplayChoice choice = findDisplayValue(plugin, index, given);
        return {{index, choice.value}, assignment, choice.display, true, choice.exact};
    } catch (const CommandError& e) {
        throw usageError("--param " + assignment + ": " + e.what());
    }
}

// The ID, the record and the value count are checked before a setting is built, because values are
// matched to parameters by position alone.
std::vector<ParameterSetting> presetSettings(const host::Plugin& plugin, const std::string& presetFile,
                                             std::optional<std::int32_t> program) {
    Preset preset;
    try {
        preset = readPresetFile(presetFile);
    } catch (const PresetError& e) {
        throw processingError(std::string("--preset ") + e.what());
    }
    const std::string where = "--preset " + presetFile + ": ";
    if (preset.uniqueId != plugin.uniqueId()) {
        throw usageError(where + "the file is for the plug-in with unique ID " + fourCharText(preset.uniqueId) + ", " +
                         fileName(plugin) + " has " + plugin.uniqueIdText());
    }
    // Without a program the first record is used. A negative number becomes a huge one in the cast
    // and fails the check below.
    const std::size_t chosen = static_cast<std::size_t>(program.value_or(0));
    if (chosen >= preset.programs.size()) {
        throw usageError(where + "the bank holds programs 0 to " + std::to_string(preset.programs.size() - 1) +
                         ", not " + std::to_string(chosen));
    }
    const auto& values = preset.programs[chosen].values;
    if (values.size() != static_cast<std::size_t>(plugin.numParams())) {
        throw usageError(where + "the file holds " + std::to_string(values.size()) + " parameter values, " +
                         fileName(plugin) + " has " + std::to_string(plugin.numParams()) + " parameters");
    }
    std::vector<ParameterSetting> settings;
    for (std::size_t i = 0; i < values.size(); ++i) settings.push_back({static_cast<std::int32_t>(i), values[i]});
    return settings;
}

std::vector<ParameterSetting> resolveParameterChoices(host::Plugin& plugin, const std::vector<std::string>& assignments,
                                                      const std::string& presetFile,
                                                      std::optional<std::int32_t> program,
                                                      std::vector<ParameterChoice>& choices,
                                                      std::optional<int> sampleRate) {
    checkProgram(plugin, program);
    // Assignments are appended after the preset's values, so applying the list in order lets them
    // win: 3 preset values and "1=0.5" give 4 entries, two of them for index 1, the last being
    // 0.5.
    std::vector<ParameterSetting> settings;
    if (!presetFile.empty()) settings = presetSettings(plugin, presetFile, program);
    // RestoredState does not keep the rate, so this change outlasts the call.
    if (sampleRate) plugin.setSampleRate(static_cast<float>(*sampleRate));
    RestoredState restored(plugin);
    if (program) plugin.setProgram(*program);
    for (const auto& [index, value] : settings) plugin.setParameter(index, value);
    for (const auto& assignment : assignments) {
        choices.push_back(resolveParameter(plugin, assignment));
        settings.push_back(choices.back().setting);
        // resolveParameter has put the old value back, so the new one is applied here for the next
        // assignment's displays to depend on.
        plugin.setParameter(settings.back().index, settings.back().value);
    }
    return settings;
}

std::vector<ParameterSetting> resolveParameters(host::Plugin& plugin, const std::vector<std::string>& assignments,
                                                const std::string& presetFile, std::optional<std::int32_t> program,
                                                std::optional<int> sampleRate) {
    std::vector<ParameterChoice> choices;
    auto settings = resolveParameterChoices(plugin, assignments, presetFile, program, choices, sampleRate);
    for (const ParameterChoice& choice : choices) {
        // A bare number already says what it sets; a converted value gets a note, such as
        // "0.250000 shows -12 dB".
        if (!choice.displayValue) continue;
        std::fprintf(stderr, "opfx: note: --param %s: %s %s%s\n", choice.assignment.c_str(),
                     valueText(choice.setting.value).c_str(), choice.exact ? "shows " : "shows the nearest it can, ",
                     choice.display.c_str());
    }
    return settings;
}

// CLI11 keeps the reference and fills it while parsing, so presetFile must live at least until
// then.
void addPresetOption(CLI::App& command, std::string& presetFile) {
    command
        .add_option("--preset", presetFile,
                    "Preset file (.fxp, or .fxb with --program choosing the bank's program) whose values are set "
                    "before any --param")
        ->type_name("FILE");
}

}  // namespace opfx
