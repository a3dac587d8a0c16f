// list [DIR]: one line per plug-in in a folder, or in every folder of the
// search order: file, unique ID, inputs and outputs, flags, programs and
// parameters.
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

namespace fs = std::filesystem;

void listFolder(const fs::path& folder) {
    std::printf("%s\n", folder.c_str());
    TextTable table({false, false, true, false, true, true});
    int found = 0;
    for (const auto& file : pluginFilesIn(folder)) {
        try {
            const auto plugin = host::Plugin::load(file.string());
            table.add({file.filename().string(), plugin->uniqueIdText(),
                       std::to_string(plugin->numInputs()) + " in, " + std::to_string(plugin->numOutputs()) + " out",
                       flagWords(plugin->flags()), std::to_string(plugin->numPrograms()) + " programs",
                       std::to_string(plugin->numParams()) + " parameters"});
            ++found;
        } catch (const host::LoadError& e) {
            std::fprintf(stderr, "opfx: %s\n", e.what());
        }
    }
    std::fputs(found ? table.text("  ").c_str() : "  no plug-ins\n", stdout);
}

int runList(const std::string& folder) {
    if (!folder.empty()) {
        std::error_code error;
        if (!fs::is_directory(folder, error))
            throw processingError("cannot read folder " + folder + ": no such folder");
        listFolder(folder);
        return exitSuccess;
    }
    const auto folders = searchFolders();
    if (folders.empty()) std::printf("no plug-in folder exists (see opfx --help for the search order)\n");
    for (const auto& each : folders) listFolder(each);
    return exitSuccess;
}

}  // namespace

void addListCommand(CLI::App& app, CommandRun& selected) {
    auto folder = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "list", "List the plug-ins in a folder, or in every folder plug-ins are searched in, in search order");
    command->add_option("DIR", *folder, "Folder to list");
    command->callback([&selected, folder] { selected = [folder] { return runList(*folder); }; });
}

}  // namespace opfx
