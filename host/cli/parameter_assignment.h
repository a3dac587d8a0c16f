// --param NAME=VALUE, --param INDEX=VALUE and --preset FILE: which parameters,
// and the normalised values for them.
//
// A parameter is named by its index, by its name (surrounding blanks ignored,
// inner runs of blanks as one, case ignored), by "NAME#K" for the K-th of
// several parameters of that name (from 1), or by "NAME LABEL" ("dB 640").
// A bare number is the normalised value, 0 to 1; anything else is a display
// value: a number with a unit ("-12 dB", "250 ms", "1.5 kHz", "40%") or a text
// the parameter shows ("Bi-Phase", "Off"), found through the plug-in's own
// displays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/lib/plugin.h"

namespace CLI {
class App;
}

namespace opfx {

struct ParameterSetting {
    std::int32_t index;
    float value;
};

// What a --param asked for and what it became.
struct ParameterChoice {
    ParameterSetting setting;
    std::string assignment;  // as given
    std::string display;     // what the plug-in shows at the value, with its unit
    bool displayValue;       // given in display units or as a text
    bool exact;              // a display value the law shows exactly
};

// The help text of --param.
extern const char* const kParamHelp;

// Throws a usage error for an unknown or ambiguous name or index, or a value
// that is neither a number from 0 to 1 nor a display the parameter reaches.
// The plug-in is left as it was.
ParameterChoice resolveParameter(host::Plugin& plugin, const std::string& assignment);

// The values of a preset file (all parameters, from the bank's record
// `program`, or 0, for a bank), then those of the assignments in order.
// Display values are searched for with the program selected and the earlier
// values applied, as the plug-in will have them, and at `sampleRate` when
// given (displays of times may depend on it; the plug-in keeps that rate);
// the plug-in's values are left as they were. Each display value's choice is
// noted on standard error.
std::vector<ParameterSetting> resolveParameters(host::Plugin& plugin, const std::vector<std::string>& assignments,
                                                const std::string& presetFile = {},
                                                std::optional<std::int32_t> program = std::nullopt,
                                                std::optional<int> sampleRate = std::nullopt);

// The same, with what each assignment became and without notes.
std::vector<ParameterSetting> resolveParameterChoices(host::Plugin& plugin, const std::vector<std::string>& assignments,
                                                      const std::string& presetFile,
                                                      std::optional<std::int32_t> program,
                                                      std::vector<ParameterChoice>& choices,
                                                      std::optional<int> sampleRate = std::nullopt);

// The values a preset file holds for the plug-in; throws a usage error for a
// file for another plug-in (by unique ID), of another parameter count, or a
// bank without the program; a processing error for a file that cannot be read.
std::vector<ParameterSetting> presetSettings(const host::Plugin& plugin, const std::string& presetFile,
                                             std::optional<std::int32_t> program);

// Adds --preset FILE to a command.
void addPresetOption(CLI::App& command, std::string& presetFile);

}  // namespace opfx
