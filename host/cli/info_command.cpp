// info PLUGIN: the plug-in's identity, a table of its parameters (index,
// name, current display, label, value) and its programs with their names.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/plugin_preparation.h"
#include "host/cli/plugin_search.h"
#include "host/cli/plugin_text.h"
#include "host/cli/text_table.h"
#include "host/lib/plugin.h"

namespace opfx {
namespace {

std::string valueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

// The later interface's names and version, for the plug-ins that answer them.
void addLaterIdentity(host::Plugin& plugin, TextTable& table) {
    const std::pair<const char*, std::string> names[] = {
        {"name", plugin.effectName()}, {"vendor", plugin.vendorName()}, {"product", plugin.productName()}};
    for (const auto& [label, text] : names) {
        if (const std::string shown = shownText(text); !shown.empty()) table.add({label, shown});
    }
    if (const std::int32_t version = plugin.vendorVersion(); version != 0)
        table.add({"vendor version", std::to_string(version)});
}

// The delay after a first block, and the record's earlier claim when it differs.
std::string latencyText(std::int32_t before, std::int32_t after) {
    std::string text = countText(after, "sample");
    if (before != after) text += " (" + std::to_string(before) + " before the first block)";
    return text;
}

std::string identityText(host::Plugin& plugin, std::int32_t latencyBefore, std::int32_t latencyAfter) {
    const AEffect& record = *plugin.record();
    TextTable table({false, false});
    table.add({"file", plugin.path()});
    addLaterIdentity(plugin, table);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(plugin.uniqueId()));
    table.add({"unique ID", plugin.uniqueIdText() + " (" + hex + ")"});
    table.add({"version", std::to_string(record.version)});
    table.add(
        {"channels", std::to_string(plugin.numInputs()) + " in, " + std::to_string(plugin.numOutputs()) + " out"});
    table.add({"flags", flagWords(plugin.flags())});
    table.add({"processing", plugin.announcesReplacing() ? "replacing (processReplacing)" : "accumulating (process)"});
    table.add({"initial delay", latencyText(latencyBefore, latencyAfter)});
    table.add({"programs", std::to_string(plugin.numPrograms())});
    table.add({"parameters", std::to_string(plugin.numParams())});
    return table.text();
}

std::string parametersText(host::Plugin& plugin) {
    TextTable table({true, false, true, false, true});
    table.add({"index", "name", "display", "label", "value"});
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        table.add({std::to_string(i), shownText(plugin.parameterName(i)), shownText(plugin.parameterDisplay(i)),
                   shownText(plugin.parameterLabel(i)), valueText(plugin.parameter(i))});
    }
    return "\nparameters\n" + table.text("  ");
}

// Selects each program in turn to read its name, then returns to the current one.
std::string programsText(host::Plugin& plugin) {
    const std::int32_t current = plugin.program();
    TextTable table({false, true, false});
    for (std::int32_t p = 0; p < plugin.numPrograms(); ++p) {
        plugin.setProgram(p);
        table.add({p == current ? "*" : " ", std::to_string(p), shownText(plugin.programName())});
    }
    if (plugin.numPrograms() > 0) plugin.setProgram(current);
    return "\nprograms (* current)\n" + table.text("  ");
}

// The texts are read before the plug-in processes, as a host shows them on
// loading; the delay is read after a first block, when plug-ins have set it.
int runInfo(const std::string& name) {
    const auto plugin = host::Plugin::load(findPlugin(name).string());
    const std::int32_t latencyBefore = plugin->latency();
    const std::string parameters = parametersText(*plugin);
    const std::string programs = programsText(*plugin);
    const std::int32_t latencyAfter = latencyAfterFirstBlock(*plugin);
    std::fputs((identityText(*plugin, latencyBefore, latencyAfter) + parameters + programs).c_str(), stdout);
    if (plugin->textOverruns() > 0) {
        std::fprintf(stderr, "opfx: warning: the plug-in wrote %d texts past their end\n", plugin->textOverruns());
    }
    return exitSuccess;
}

}  // namespace

void addInfoCommand(CLI::App& app, CommandRun& selected) {
    auto name = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand("info", "Show a plug-in's identity, parameters and programs");
    command->add_option("PLUGIN", *name, "Plug-in file or name")->required();
    command->callback([&selected, name] { selected = [name] { return runInfo(*name); }; });
}

}  // namespace opfx
