// preset save PLUGIN FILE: keeps a setting in a preset file (.fxp, one
// program; .fxb, every program). preset show FILE [PLUGIN]: what a preset file
// holds, with the plug-in's names and displays when one is given.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <optional>

#include "host/cli/command_error.h"
#include "host/cli/display_value.h"
#include "host/cli/commands.h"
#include "host/cli/option_checks.h"
#include "host/cli/output_file.h"
#include "host/cli/parameter_assignment.h"
#include "host/cli/plugin_search.h"
#include "host/cli/plugin_text.h"
#include "host/cli/plugin_preset.h"
#include "host/cli/preset_file.h"
#include "host/cli/text_table.h"

namespace opfx {
namespace {

namespace fs = std::filesystem;

// What the command line fills in for preset save. An empty optional means the option was not
// given, which keeps "--program 0" apart from no --program.
struct SaveOptions {
    std::string plugin;
    std::string file;
    std::optional<std::int32_t> program;
    std::vector<std::string> parameters;
    std::string preset;
    std::optional<std::string> name;
    bool overwrite = false;
    bool quiet = false;
};

// An empty plugin means the values are shown without names and displays.
struct ShowOptions {
    std::string file;
    std::string plugin;
};

// Eight digits with leading zeros; the cast shows a negative ID as its 32-bit pattern, so -1
// becomes 0xFFFFFFFF.
std::string hexId(std::int32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(id));
    return text;
}

// Settles the file kind, settings and output check first, then collects one record per program by
// selecting it in the plug-in and reading it back, and writes the file last.
int runSave(const SaveOptions& options) {
    bool bank = false;
    try {
        // Done before the plug-in is loaded, so a wrong file ending is reported as a usage error
        // without running plug-in code.
        bank = namesBank(options.file);
    } catch (const PresetError& e) {
        throw usageError(std::string("FILE: ") + e.what());
    }
    const auto plugin = host::Plugin::load(findPlugin(options.plugin).string());
    const auto settings = resolveParameters(*plugin, options.parameters, options.preset, options.program);
    refuseExistingOutput(options.file, options.overwrite);
    Preset preset{bank, plugin->uniqueId(), plugin->record()->version, {}};
    // Without --program, the settings go to program 0.
    const std::int32_t edited = options.program.value_or(0);
    // A plug-in that reports no programs still gets one record in a bank, holding its present
    // values.
    const std::int32_t programs = bank ? std::max(plugin->numPrograms(), 1) : 1;
    for (std::int32_t p = 0; p < programs; ++p) {
        const std::int32_t program = bank ? p : edited;
        // Skipped for a plug-in without programs, where number 0 is already out of range.
        if (program < plugin->numPrograms()) plugin->setProgram(program);
        // Applied after the switch, as selecting a program would replace the values. In a bank of
        // 3 with --program 1, programs 0 and 2 are stored as the plug-in has them and program 1
        // with the settings.
        if (program == edited) {
            for (const auto& [index, value] : settings) plugin->setParameter(index, value);
        }
        // The --name text goes to the edited program; the others in a bank keep the plug-in's
        // names, read after the switch to each.
        const std::string name =
            program == edited && options.name ? *options.name : std::string(trimmed(plugin->programName()));
        // Reads the values back from the plug-in, so the file holds what it reports, which may
        // differ from what was asked for.
        preset.programs.push_back(currentProgram(*plugin, name));
    }
    try {
        writePresetFile(options.file, preset);
    } catch (const PresetError& e) {
        throw processingError(e.what());
    }
    if (!options.quiet) {
        std::printf("%s: %s written to %s\n", fs::path(plugin->path()).stem().c_str(),
                    bank ? countText(programs, "program").c_str()
                         : ("program '" + shownText(preset.programs.front().name) + "'").c_str(),
                    options.file.c_str());
    }
    return exitSuccess;
}

// Decodes the file before loading a plug-in, and gathers the whole text before printing, so an
// error on the way leaves no partial listing on standard output.
int runShow(const ShowOptions& options) {
    Preset preset;
    try {
        preset = readPresetFile(options.file);
    } catch (const PresetError& e) {
        throw processingError(e.what());
    }
    std::unique_ptr<host::Plugin> plugin;
    if (!options.plugin.empty()) {
        plugin = host::Plugin::load(findPlugin(options.plugin).string());
        // The returned settings are dropped; the call is made for the errors it throws.
        presetSettings(*plugin, options.file, std::nullopt);  // the same checks as --preset
    }
    TextTable identity({false, false});
    identity.add({"file", options.file});
    identity.add({"kind", preset.bank ? "bank (FxBk)" : "program (FxCk)"});
    identity.add({"unique ID", fourCharText(preset.uniqueId) + " (" + hexId(preset.uniqueId) + ")"});
    identity.add({"plug-in version", std::to_string(preset.pluginVersion)});
    identity.add({"programs", std::to_string(preset.programs.size())});
    // The first program's count stands for all, since decoding refuses a bank whose programs
    // differ in length.
    identity.add({"parameters", std::to_string(preset.programs.empty() ? 0 : preset.programs.front().values.size())});
    std::string text = identity.text();
    for (std::size_t p = 0; p < preset.programs.size(); ++p) {
        const PresetProgram& program = preset.programs[p];
        text += "\nprogram " + std::to_string(p) + ": " + shownText(program.name) + "\n";
        TextTable values(plugin ? std::vector<bool>{true, false, true, false} : std::vector<bool>{true, true});
        values.add(plugin ? std::vector<std::string>{"index", "name", "value", "display"}
                          : std::vector<std::string>{"index", "value"});
        for (std::size_t i = 0; i < program.values.size(); ++i) {
            char value[32];
            std::snprintf(value, sizeof value, "%.6f", static_cast<double>(program.values[i]));
            if (!plugin) {
                values.add({std::to_string(i), value});
                continue;
            }
            const auto index = static_cast<std::int32_t>(i);
            // The display text comes from the plug-in's current state, so the file's value must be
            // set before it is asked for. The value column shows the file's number, not one read
            // back.
            plugin->setParameter(index, program.values[i]);
            values.add({std::to_string(i), shownText(plugin->parameterName(index)), value,
                        displayWithUnit(*plugin, index)});
        }
        text += values.text("  ");
    }
    std::fputs(text.c_str(), stdout);
    return exitSuccess;
}

}  // namespace

// Registers the command and its two subcommands. Parsing fills the option structs, and the
// callbacks store the chosen run in selected, which therefore must outlive parsing.
void addPresetCommand(CLI::App& app, CommandRun& selected) {
    CLI::App* command = app.add_subcommand("preset", "Keep a setting in a preset file (.fxp, .fxb) and show one");
    command->require_subcommand(1);
    command->footer(
        "A program file (.fxp) holds one program's parameter values, a bank file (.fxb)\n"
        "every program's, with the plug-in's unique ID, in the layout hosts of the\n"
        "interface exchange. render, plot and info take one with --preset FILE (a bank\n"
        "with --program N choosing its program).");

    // Shared ownership, because CLI11 writes into the struct after this function has returned and
    // the stored run reads it later still.
    auto save = std::make_shared<SaveOptions>();
    CLI::App* saving = command->add_subcommand(
        "save",
        "Write the plug-in's values after --program, --preset and --param to FILE (.fxp, or .fxb for every "
        "program)");
    saving->add_option("PLUGIN", save->plugin, "Plug-in file or name")->required();
    saving->add_option("FILE", save->file, "Preset file to write: .fxp (one program) or .fxb (a bank)")->required();
    saving
        ->add_option("--program", save->program, "Program to start from, and the one --param edits in a bank (from 0)")
        ->check(wholeNumberFromZero("the program"));
    // One value per -p, so a following FILE is not swallowed, while repeats add up: "-p A=0.1 -p
    // B=0.2" keeps both.
    saving->add_option("--param,-p", save->parameters, kParamHelp)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("NAME=VALUE");
    addPresetOption(*saving, save->preset);
    saving->add_option("--name", save->name, "Program name to store (default the plug-in's; 27 bytes at most)");
    saving->add_flag("--overwrite", save->overwrite, "Replace an existing file");
    saving->add_flag("--quiet,-q", save->quiet, "Say nothing on success");
    // Stores the work instead of doing it, so nothing runs while the command line is being parsed.
    saving->callback([&selected, save] { selected = [save] { return runSave(*save); }; });

    auto show = std::make_shared<ShowOptions>();
    CLI::App* showing = command->add_subcommand("show", "Show what a preset file holds");
    showing->add_option("FILE", show->file, "Preset file (.fxp or .fxb)")->required();
    showing->add_option("PLUGIN", show->plugin, "Plug-in whose names and displays to show beside the values");
    showing->callback([&selected, show] { selected = [show] { return runShow(*show); }; });
}

}  // namespace opfx
