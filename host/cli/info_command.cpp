// info PLUGIN: the plug-in's identity, a table of its parameters (index,
// name, current display, label, value, and the properties it gives) and its
// programs with their names; with --program, --preset and --param the
// settings they make, without processing; with --ranges each parameter's
// display at 0, 0.5 and 1; with --json the same as one JSON object.
#include <CLI/CLI.hpp>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <sstream>

#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/display_value.h"
#include "host/cli/option_checks.h"
#include "host/cli/parameter_assignment.h"
#include "host/cli/parameter_properties.h"
#include "host/cli/plugin_preparation.h"
#include "host/cli/plugin_search.h"
#include "host/cli/plugin_text.h"
#include "host/cli/text_table.h"
#include "host/lib/plugin.h"

namespace opfx {
namespace {

using Json = nlohmann::ordered_json;

// What the command line asked for: the parser fills it through the options set up in
// addInfoCommand, and runInfo reads it later.
struct InfoOptions {
    std::string plugin;
    // Unset leaves the program the plug-in starts with; 0 is a real choice, so it cannot stand for
    // "not given".
    std::optional<std::int32_t> program;
    std::vector<std::string> parameters;
    std::string preset;
    bool ranges = false;
    bool json = false;
};

// Six decimals, so 0.5 reads "0.500000". snprintf cuts a number too long for the buffer instead of
// writing past it, and a normalised value needs far less.
std::string valueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

// The cast keeps the bit pattern of a negative id: -1 becomes 0xFFFFFFFF. Two characters of
// prefix, eight digits and the terminator fit in the 16.
std::string hexText(std::int32_t id) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(id));
    return hex;
}

// Everything info shows, read once from the plug-in.
struct ParameterReading {
    std::string name;
    std::string display;
    std::string label;
    float value;
    // Filled only with --ranges; parametersText reads it without a check when that flag is set.
    std::optional<DisplayRange> range;
    // Empty where parameterFacts gives nothing for the parameter.
    std::optional<ParameterFacts> properties;
};

// A snapshot that the table and the JSON output both draw on, so that neither has to select
// programs or process a block while it prints.
struct Reading {
    std::vector<ParameterReading> parameters;
    std::vector<std::string> programNames;
    // The program in use once --program has been applied, not the last one visited for its name.
    std::int32_t currentProgram;
    std::int32_t latencyBefore;
    std::int32_t latencyAfter;
    // Filled by resolveParameterChoices, and shown as the settings.
    std::vector<ParameterChoice> choices;
};

// The braces evaluate their entries from left to right, so the display and value are taken before
// displayRange moves the parameter to probe it. displayRange puts the value back, which leaves
// later parameters and the program names to be read in the same state.
std::vector<ParameterReading> readParameters(host::Plugin& plugin, bool ranges) {
    std::vector<ParameterReading> parameters;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        parameters.push_back({shownText(plugin.parameterName(i)), shownText(plugin.parameterDisplay(i)),
                              shownText(plugin.parameterLabel(i)), plugin.parameter(i),
                              ranges ? std::optional(displayRange(plugin, i)) : std::nullopt,
                              parameterFacts(plugin, i)});
    }
    return parameters;
}

// Selects each program in turn to read its name, then returns to the current
// one, whose values are set again: selecting it re-applies its stored values.
std::vector<std::string> readProgramNames(host::Plugin& plugin, const std::vector<ParameterSetting>& settings) {
    const std::int32_t current = plugin.program();
    std::vector<std::string> names;
    for (std::int32_t p = 0; p < plugin.numPrograms(); ++p) {
        // programName() takes no index and answers for the selected program, so each one has to be
        // selected to be named.
        plugin.setProgram(p);
        names.push_back(shownText(plugin.programName()));
    }
    // A plug-in without programs is never sent a program change.
    if (plugin.numPrograms() > 0) plugin.setProgram(current);
    // This has to follow the return to the current program, which would otherwise overwrite the
    // settings.
    for (const auto& [index, value] : settings) plugin.setParameter(index, value);
    return names;
}

// The texts are read before the plug-in processes, as a host shows them on
// loading; the delay is read after a first block, when plug-ins have set it.
Reading readPlugin(host::Plugin& plugin, const InfoOptions& options) {
    Reading reading;
    // Taken before any setting or processing, as this is the delay the plug-in claims on loading.
    reading.latencyBefore = plugin.latency();
    const auto settings =
        resolveParameterChoices(plugin, options.parameters, options.preset, options.program, reading.choices);
    // Program first, settings second: in the other order the program's stored values would replace
    // what --param and --preset asked for.
    if (options.program) plugin.setProgram(*options.program);
    for (const auto& [index, value] : settings) plugin.setParameter(index, value);
    // Comes before the program names are read, since that selects every program in turn, and
    // before the first block is processed.
    reading.parameters = readParameters(plugin, options.ranges);
    reading.currentProgram = plugin.program();
    reading.programNames = readProgramNames(plugin, settings);
    // Last, because it processes audio, and the texts above are wanted as they stand before that.
    reading.latencyAfter = latencyAfterFirstBlock(plugin);
    return reading;
}

// The later interface's names and version, for the plug-ins that answer them.
void addLaterIdentity(host::Plugin& plugin, TextTable& table) {
    // A name the plug-in leaves empty gets no row, whereas the JSON output keeps its key with an
    // empty text.
    const std::pair<const char*, std::string> names[] = {
        {"name", plugin.effectName()}, {"vendor", plugin.vendorName()}, {"product", plugin.productName()}};
    for (const auto& [label, text] : names) {
        if (const std::string shown = shownText(text); !shown.empty()) table.add({label, shown});
    }
    // Zero counts as no answer and is left out of the table.
    if (const std::int32_t version = plugin.vendorVersion(); version != 0)
        table.add({"vendor version", std::to_string(version)});
}

// The delay after a first block, and the record's earlier claim when it differs.
std::string latencyText(std::int32_t before, std::int32_t after) {
    std::string text = countText(after, "sample");
    if (before != after) text += " (" + std::to_string(before) + " before the first block)";
    return text;
}

// Apart from the two delays, which come from the reading, everything here is asked of the plug-in
// again, so it must still be loaded.
std::string identityText(host::Plugin& plugin, const Reading& reading) {
    const AEffect& record = *plugin.record();
    TextTable table({false, false});
    table.add({"file", plugin.path()});
    addLaterIdentity(plugin, table);
    table.add({"unique ID", plugin.uniqueIdText() + " (" + hexText(plugin.uniqueId()) + ")"});
    table.add({"version", std::to_string(record.version)});
    table.add(
        {"channels", std::to_string(plugin.numInputs()) + " in, " + std::to_string(plugin.numOutputs()) + " out"});
    table.add({"flags", flagWords(plugin.flags())});
    table.add({"processing", plugin.announcesReplacing() ? "replacing (processReplacing)" : "accumulating (process)"});
    table.add({"initial delay", latencyText(reading.latencyBefore, reading.latencyAfter)});
    table.add({"programs", std::to_string(plugin.numPrograms())});
    table.add({"parameters", std::to_string(plugin.numParams())});
    return table.text();
}

// The table has five fixed columns, four more with --ranges and a last one for properties.
// Alignment, header and rows are each extended in that same order; a column added to one must be
// added to the other two at the same place.
std::string parametersText(const Reading& reading, bool ranges) {
    bool anyProperties = false;
    // The properties column appears only when at least one parameter has some.
    for (const auto& p : reading.parameters) anyProperties = anyProperties || p.properties.has_value();
    std::vector<bool> alignment{true, false, true, false, true};
    std::vector<std::string> header{"index", "name", "display", "label", "value"};
    if (ranges) {
        alignment.insert(alignment.end(), {true, true, true, false});
        header.insert(header.end(), {"at 0", "at 0.5", "at 1", "choice"});
    }
    if (anyProperties) {
        alignment.push_back(false);
        header.push_back("properties");
    }
    TextTable table(alignment);
    table.add(header);
    for (std::size_t i = 0; i < reading.parameters.size(); ++i) {
        const auto& p = reading.parameters[i];
        std::vector<std::string> row{std::to_string(i), p.name, p.display, p.label, valueText(p.value)};
        if (ranges) {
            std::string choices;
            // The separator goes in front of every text but the first, so the texts "Off" and "On"
            // end up in the last range column as "yes: Off, On".
            for (const auto& text : p.range->choices) choices += (choices.empty() ? "" : ", ") + text;
            row.insert(row.end(), {p.range->atZero, p.range->atHalf, p.range->atOne,
                                   p.range->choice ? "yes: " + choices : "no"});
        }
        // A parameter without properties still gets an empty cell, which keeps its row as long as
        // the header.
        if (anyProperties) row.push_back(p.properties ? factsText(*p.properties) : "");
        table.add(row);
    }
    return "\nparameters\n" + table.text("  ");
}

// Numbers count from 0, the way --program takes them. The star goes to the row whose position
// equals the current program; with no programs only the heading is printed.
std::string programsText(const Reading& reading) {
    TextTable table({false, true, false});
    for (std::size_t p = 0; p < reading.programNames.size(); ++p) {
        table.add({static_cast<std::int32_t>(p) == reading.currentProgram ? "*" : " ", std::to_string(p),
                   reading.programNames[p]});
    }
    return "\nprograms (* current)\n" + table.text("  ");
}

// Splits the words of flagWords at blanks. The word "none" is dropped, so a plug-in without flags
// gives an empty array and a script need not know that word.
Json flagsJson(std::int32_t flags) {
    Json words = Json::array();
    std::istringstream text(flagWords(flags));
    for (std::string word; text >> word;) {
        if (word != "none") words.push_back(word);
    }
    return words;
}

// The two flags are always written; the other keys appear only when the plug-in gave the property,
// so a missing key means "not given" and not zero.
Json factsJson(const ParameterFacts& facts) {
    Json json{{"switch", facts.isSwitch}, {"can_ramp", facts.canRamp}};
    // Two numbers in braces become an array, such as [0, 10]; the pairs led by a text in the lines
    // below become objects.
    if (facts.integerRange) json["integer_range"] = {facts.integerRange->first, facts.integerRange->second};
    // The small and large steps are read without a check of their own: parameterFacts has to set
    // them whenever it sets the normal step. The integer steps on the next line depend on the same
    // rule.
    if (facts.step) json["step"] = {{"normal", *facts.step}, {"small", *facts.smallStep}, {"large", *facts.largeStep}};
    if (facts.integerStep) json["integer_step"] = {{"normal", *facts.integerStep}, {"large", *facts.largeIntegerStep}};
    if (!facts.label.empty()) json["label"] = facts.label;
    if (!facts.shortLabel.empty()) json["short_label"] = facts.shortLabel;
    if (facts.displayIndex) json["display_index"] = *facts.displayIndex;
    if (!facts.category.empty()) json["category"] = facts.category;
    return json;
}

// The JSON type keeps keys in the order they are added, so this order is the one printed. The help
// footer in addInfoCommand names the keys; a change here needs one there.
Json infoJson(host::Plugin& plugin, const Reading& reading) {
    Json json;
    json["file"] = plugin.path();
    json["name"] = shownText(plugin.effectName());
    json["vendor"] = shownText(plugin.vendorName());
    json["product"] = shownText(plugin.productName());
    json["vendor_version"] = plugin.vendorVersion();
    json["unique_id"] = plugin.uniqueIdText();
    json["unique_id_hex"] = hexText(plugin.uniqueId());
    json["version"] = plugin.record()->version;
    json["inputs"] = plugin.numInputs();
    json["outputs"] = plugin.numOutputs();
    json["flags"] = flagsJson(plugin.flags());
    json["processing"] = plugin.announcesReplacing() ? "replacing" : "accumulating";
    // The plain key carries the delay after the first block, the same number the table puts first;
    // the earlier claim has a key of its own, even when both are equal.
    json["initial_delay"] = reading.latencyAfter;
    json["initial_delay_before_first_block"] = reading.latencyBefore;
    json["current_program"] = reading.currentProgram;
    Json parameters = Json::array();
    for (std::size_t i = 0; i < reading.parameters.size(); ++i) {
        const auto& p = reading.parameters[i];
        // The value is a float widened to a double, so it is printed with more digits than the
        // table shows: 0.1 appears as 0.10000000149011612.
        Json parameter{{"index", i}, {"name", p.name}, {"display", p.display}, {"label", p.label}, {"value", p.value}};
        if (p.range) {
            parameter["range"] = {{"at_0", p.range->atZero}, {"at_0.5", p.range->atHalf}, {"at_1", p.range->atOne},
                                  {"choice", p.range->choice}, {"choices", p.range->choices}};
        }
        if (p.properties) parameter["properties"] = factsJson(*p.properties);
        parameters.push_back(parameter);
    }
    json["parameters"] = parameters;
    Json programs = Json::array();
    for (std::size_t p = 0; p < reading.programNames.size(); ++p)
        programs.push_back({{"index", p}, {"name", reading.programNames[p]}});
    json["programs"] = programs;
    Json choices = Json::array();
    // Lists every assignment, also those given as a plain value, which choicesText skips;
    // "display_value" tells the two apart.
    for (const ParameterChoice& c : reading.choices) {
        choices.push_back({{"assignment", c.assignment}, {"index", c.setting.index}, {"value", c.setting.value},
                           {"display", c.display}, {"display_value", c.displayValue}, {"exact", c.exact}});
    }
    json["settings"] = choices;
    return json;
}

// The choices of display values, for a reader: which value each became.
std::string choicesText(const Reading& reading) {
    std::string text;
    for (const ParameterChoice& c : reading.choices) {
        if (!c.displayValue) continue;
        text += "  " + c.assignment + ": " + valueText(c.setting.value) +
                (c.exact ? " shows " : " shows the nearest it can, ") + c.display + "\n";
    }
    return text.empty() ? "" : "\nsettings\n" + text;
}

// All reading and formatting is done before the first character is printed, so an exception on the
// way leaves standard output empty.
int runInfo(const InfoOptions& options) {
    const auto plugin = host::Plugin::load(findPlugin(options.plugin).string());
    const Reading reading = readPlugin(*plugin, options);
    if (options.json) {
        std::fputs((infoJson(*plugin, reading).dump(2) + "\n").c_str(), stdout);
    } else {
        std::fputs((identityText(*plugin, reading) + parametersText(reading, options.ranges) + programsText(reading) +
                    choicesText(reading))
                       .c_str(),
                   stdout);
    }
    // Checked after the output is built, because building it reads more texts from the plug-in.
    // The warning goes to standard error to keep the JSON clean, and the command still succeeds.
    if (plugin->textOverruns() > 0) {
        std::fprintf(stderr, "opfx: warning: the plug-in wrote %d texts past their end\n", plugin->textOverruns());
    }
    return exitSuccess;
}

}  // namespace

// The options are shared because the parser writes to them, and the chosen command reads them,
// after this function has returned.
void addInfoCommand(CLI::App& app, CommandRun& selected) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand("info", "Show a plug-in's identity, parameters and programs");
    command->footer(
        "With --program, --preset and --param the table shows the settings they make,\n"
        "as render and plot would use them, without processing. --json prints one\n"
        "object: file, name, vendor, product, vendor_version, unique_id, unique_id_hex,\n"
        "version, inputs, outputs, flags, processing, initial_delay,\n"
        "initial_delay_before_first_block, current_program, parameters (index, name,\n"
        "display, label, value; range with --ranges; properties where the plug-in\n"
        "gives them), programs (index, name) and settings (what each --param became).");
    command->add_option("PLUGIN", options->plugin, "Plug-in file or name")->required();
    command->add_option("--program", options->program, "Program to select (from 0)")
        ->check(wholeNumberFromZero("the program"));
    // One value for each --param, repeated as often as wanted: without the limit a list option
    // would also swallow the arguments after it, such as PLUGIN.
    command->add_option("--param,-p", options->parameters, kParamHelp)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("NAME=VALUE");
    addPresetOption(*command, options->preset);
    command->add_flag("--ranges", options->ranges,
                      "Show each parameter's display at 0, 0.5 and 1 and whether it is a choice among a few texts");
    command->add_flag("--json", options->json, "Print the information as one JSON object");
    // Parsing only stores what to run; the plug-in is loaded when the caller invokes it.
    command->callback([&selected, options] { selected = [options] { return runInfo(*options); }; });
}

}  // namespace opfx
