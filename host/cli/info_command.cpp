// info PLUGIN: the plug-in's identity, a table of its parameters (index,
// name, current display, label, value) and its programs with their names.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "host/cli/command_error.h"
#include "host/cli/commands.h"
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

void printIdentity(const host::Plugin& plugin) {
    const AEffect& record = *plugin.record();
    TextTable table({false, false});
    table.add({"file", plugin.path()});
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(plugin.uniqueId()));
    table.add({"unique ID", plugin.uniqueIdText() + " (" + hex + ")"});
    table.add({"version", std::to_string(record.version)});
    table.add(
        {"channels", std::to_string(plugin.numInputs()) + " in, " + std::to_string(plugin.numOutputs()) + " out"});
    table.add({"flags", flagWords(plugin.flags())});
    table.add({"processing", plugin.announcesReplacing() ? "replacing (processReplacing)" : "accumulating (process)"});
    table.add({"initial delay", std::to_string(record.initialDelay) + " samples"});
    table.add({"programs", std::to_string(plugin.numPrograms())});
    table.add({"parameters", std::to_string(plugin.numParams())});
    std::fputs(table.text().c_str(), stdout);
}

void printParameters(host::Plugin& plugin) {
    std::printf("\nparameters\n");
    TextTable table({true, false, true, false, true});
    table.add({"index", "name", "display", "label", "value"});
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        table.add({std::to_string(i), shownText(plugin.parameterName(i)), shownText(plugin.parameterDisplay(i)),
                   shownText(plugin.parameterLabel(i)), valueText(plugin.parameter(i))});
    }
    std::fputs(table.text("  ").c_str(), stdout);
}

// Selects each program in turn to read its name, then returns to the current one.
void printPrograms(host::Plugin& plugin) {
    std::printf("\nprograms (* current)\n");
    const std::int32_t current = plugin.program();
    TextTable table({false, true, false});
    for (std::int32_t p = 0; p < plugin.numPrograms(); ++p) {
        plugin.setProgram(p);
        table.add({p == current ? "*" : " ", std::to_string(p), shownText(plugin.programName())});
    }
    if (plugin.numPrograms() > 0) plugin.setProgram(current);
    std::fputs(table.text("  ").c_str(), stdout);
}

int runInfo(const std::string& name) {
    const auto plugin = host::Plugin::load(findPlugin(name).string());
    printIdentity(*plugin);
    printParameters(*plugin);
    printPrograms(*plugin);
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
