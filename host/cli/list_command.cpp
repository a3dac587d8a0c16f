// list [DIR]: one line per plug-in in a folder and its subfolders, or in every
// folder of the search order: file, unique ID, inputs and outputs, flags,
// programs and parameters. Each file is read in a child process of its own
// with a time limit; the files that could not be read are named on standard
// error with the reason.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <set>

#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/isolated_scan.h"
#include "host/cli/plugin_search.h"
#include "host/cli/plugin_text.h"
#include "host/cli/text_table.h"
#include "host/lib/plugin.h"

namespace opfx {
namespace {

namespace fs = std::filesystem;

constexpr double kDefaultTimeout = 10.0;

// The columns after the file name, one a line.
std::string describePlugin(const fs::path& file) {
    const auto plugin = host::Plugin::load(file.string());
    return plugin->uniqueIdText() + "\n" + std::to_string(plugin->numInputs()) + " in, " +
           std::to_string(plugin->numOutputs()) + " out\n" + flagWords(plugin->flags()) + "\n" +
           countText(plugin->numPrograms(), "program") + "\n" + countText(plugin->numParams(), "parameter");
}

std::vector<std::string> columns(const std::string& name, const std::string& description) {
    std::vector<std::string> row{name};
    std::size_t start = 0;
    for (std::size_t end; (end = description.find('\n', start)) != std::string::npos; start = end + 1)
        row.push_back(description.substr(start, end - start));
    row.push_back(description.substr(start));
    return row;
}

struct FolderFiles {
    fs::path folder;
    std::vector<fs::path> files;
};

// Lists the folders, each file under the first folder that holds it.
int listFolders(const std::vector<fs::path>& folders, double timeoutSeconds) {
    std::vector<FolderFiles> listed;
    std::vector<fs::path> all;
    std::set<fs::path> seen;
    for (const auto& folder : folders) {
        FolderFiles entry{folder, {}};
        for (const auto& file : pluginFilesIn(folder)) {
            std::error_code error;
            if (!seen.insert(fs::weakly_canonical(file, error)).second) continue;
            entry.files.push_back(file);
            all.push_back(file);
        }
        listed.push_back(std::move(entry));
    }
    const auto outcomes = scanIsolated(all, describePlugin, timeoutSeconds);

    std::size_t next = 0;
    int read = 0;
    for (const auto& [folder, files] : listed) {
        std::printf("%s\n", folder.c_str());
        TextTable table({false, false, true, false, true, true});
        int found = 0;
        for (const auto& file : files) {
            const ScanOutcome& outcome = outcomes[next++];
            if (!outcome.read) {
                std::fprintf(stderr, "opfx: %s\n", outcome.text.c_str());
                continue;
            }
            table.add(columns(file.lexically_relative(folder).string(), outcome.text));
            ++found;
        }
        std::fputs(found ? table.text("  ").c_str() : "  no plug-ins\n", stdout);
        read += found;
    }
    return read > 0 || all.empty() ? exitSuccess : exitFailure;
}

int runList(const std::string& folder, double timeoutSeconds) {
    if (!folder.empty()) {
        std::error_code error;
        if (!fs::is_directory(folder, error))
            throw processingError("cannot read folder " + folder + ": no such folder");
        return listFolders({folder}, timeoutSeconds);
    }
    const auto folders = searchFolders();
    if (folders.empty()) std::printf("no plug-in folder exists (see opfx --help for the search order)\n");
    return listFolders(folders, timeoutSeconds);
}

}  // namespace

void addListCommand(CLI::App& app, CommandRun& selected) {
    auto folder = std::make_shared<std::string>();
    auto timeout = std::make_shared<double>(kDefaultTimeout);
    CLI::App* command = app.add_subcommand(
        "list", "List the plug-ins in a folder and its subfolders, or in every folder plug-ins are searched in, in "
                "search order");
    command->footer(
        "Each file is read in a process of its own; one that crashes, exits or gives\n"
        "no answer within --timeout is named on standard error with the reason.\n"
        "Exit status 0 when at least one plug-in was read (or there was no file), 2\n"
        "when none of the files could be read.");
    command->add_option("DIR", *folder, "Folder to list");
    command->add_option("--timeout", *timeout, "Seconds each plug-in may take to be read (default 10)")
        ->check(CLI::Range(0.001, 3600.0));
    command->callback([&selected, folder, timeout] { selected = [folder, timeout] { return runList(*folder, *timeout); }; });
}

}  // namespace opfx
