// list [DIR]: one line per plug-in in a folder and its subfolders, or in every
// folder of the search order: file, unique ID, inputs and outputs, flags,
// programs and parameters. Each file is read in a child process of its own
// with a time limit; the files that could not be read are named on standard
// error with the reason. --json gives the same as one document.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/isolated_scan.h"
#include "host/cli/json_output.h"
#include "host/cli/plugin_search.h"
#include "host/cli/plugin_text.h"
#include "host/cli/text_table.h"
#include "host/lib/plugin.h"

namespace opfx {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// In seconds. The help text of --timeout states the same number and has to change with it.
constexpr double kDefaultTimeout = 10.0;

// What the child process reads from the file, as JSON text: {"unique_id",
// "inputs", "outputs", "flags": [words], "programs", "parameters"}.
std::string describePlugin(const fs::path& file) {
    // Runs in the child: an exception thrown from here becomes the file's failure text.
    const auto plugin = host::Plugin::load(file.string());
    json flags = json::array();
    // Without flags the text is empty, so the array is empty too and columns() supplies the word
    // "none" for the table.
    std::istringstream words(plugin->flags() ? flagWords(plugin->flags()) : "");
    for (std::string word; words >> word;) flags.push_back(word);
    const json described{{"unique_id", plugin->uniqueIdText()}, {"inputs", plugin->numInputs()},
                         {"outputs", plugin->numOutputs()},     {"flags", flags},
                         {"programs", plugin->numPrograms()},   {"parameters", plugin->numParams()}};
    // Compact, on one line, as only the parent reads it. Stray bytes in a text are replaced, since
    // dump would otherwise throw on them.
    return described.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Reads the keys describePlugin wrote, which must be present under the same names. The six cells
// match the six columns of the table in listFolders.
std::vector<std::string> columns(const std::string& name, const json& plugin) {
    std::string flags;
    for (const auto& word : plugin["flags"]) flags += (flags.empty() ? "" : " ") + word.get<std::string>();
    return {name,
            plugin["unique_id"].get<std::string>(),
            std::to_string(plugin["inputs"].get<int>()) + " in, " + std::to_string(plugin["outputs"].get<int>()) +
                " out",
            flags.empty() ? "none" : flags,
            countText(plugin["programs"].get<std::int32_t>(), "program"),
            countText(plugin["parameters"].get<std::int32_t>(), "parameter")};
}

// Files stay grouped by folder for printing, while the scan gets them as one flat list in the same
// order.
struct FolderFiles {
    fs::path folder;
    std::vector<fs::path> files;
};

// Lists the folders, each file under the first folder that holds it.
int listFolders(const std::vector<fs::path>& folders, double timeoutSeconds, bool asJson) {
    std::vector<FolderFiles> listed;
    std::vector<fs::path> all;
    std::set<fs::path> seen;
    for (const auto& folder : folders) {
        FolderFiles entry{folder, {}};
        for (const auto& file : pluginFilesIn(folder)) {
            std::error_code error;
            // Compares resolved paths, so a file reached again through a link or an overlapping
            // folder is listed once. The path kept is the one found, not the resolved one.
            if (!seen.insert(fs::weakly_canonical(file, error)).second) continue;
            entry.files.push_back(file);
            all.push_back(file);
        }
        listed.push_back(std::move(entry));
    }
    // One scan for all folders, so children for files of different folders can run side by side.
    const auto outcomes = scanIsolated(all, describePlugin, timeoutSeconds);

    json document{{"folders", json::array()}, {"unreadable", json::array()}};
    std::size_t next = 0;
    int read = 0;
    for (const auto& [folder, files] : listed) {
        json plugins = json::array();
        TextTable table({false, false, true, false, true, true});
        for (const auto& file : files) {
            // Outcomes come in the order of the flat list, so the position must advance for every
            // file, the unreadable ones included, before the loop moves on.
            const ScanOutcome& outcome = outcomes[next++];
            if (!outcome.read) {
                // Goes to standard error with --json as well, where the document repeats it under
                // "unreadable".
                std::fprintf(stderr, "opfx: %s\n", outcome.text.c_str());
                document["unreadable"].push_back({{"path", file.string()}, {"message", outcome.text}});
                continue;
            }
            json plugin = json::parse(outcome.text);
            // The path from the folder, worked out from the text alone: /plugins/eq/a.so in
            // /plugins becomes eq/a.so.
            const std::string name = file.lexically_relative(folder).string();
            table.add(columns(name, plugin));
            plugin["file"] = name;
            plugin["path"] = file.string();
            plugins.push_back(std::move(plugin));
        }
        if (!asJson) {
            std::printf("%s\n", folder.c_str());
            std::fputs(plugins.empty() ? "  no plug-ins\n" : table.text("  ").c_str(), stdout);
        }
        // Counted before the next line moves the array away.
        read += static_cast<int>(plugins.size());
        document["folders"].push_back({{"folder", folder.string()}, {"plugins", std::move(plugins)}});
    }
    if (asJson) printJson(stdout, document);
    // An empty list is a success; it is a failure only when there were files and none could be
    // read.
    return read > 0 || all.empty() ? exitSuccess : exitFailure;
}

// An empty folder means DIR was not given, and the search order is used. A DIR that is missing or
// is not a folder is an error, whereas an existing one without plug-ins is listed as such.
int runList(const std::string& folder, double timeoutSeconds, bool asJson) {
    if (!folder.empty()) {
        std::error_code error;
        if (!fs::is_directory(folder, error))
            throw processingError("cannot read folder " + folder + ": no such folder");
        return listFolders({folder}, timeoutSeconds, asJson);
    }
    const auto folders = searchFolders();
    // With --json the sentence is held back, so that standard output carries only the document,
    // here with no folders in it.
    if (folders.empty() && !asJson)
        std::printf("no plug-in folder exists (see opfx --help for the search order)\n");
    return listFolders(folders, timeoutSeconds, asJson);
}

}  // namespace

// The values are shared with the stored command, which runs after this function has returned and
// parsing is over.
void addListCommand(CLI::App& app, CommandRun& selected) {
    auto folder = std::make_shared<std::string>();
    auto timeout = std::make_shared<double>(kDefaultTimeout);
    auto asJson = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand(
        "list", "List the plug-ins in a folder and its subfolders, or in every folder plug-ins are searched in, in "
                "search order");
    command->footer(
        "Each file is read in a process of its own; one that crashes, exits or gives\n"
        "no answer within --timeout is named on standard error with the reason.\n"
        "Exit status 0 when at least one plug-in was read (or there was no file), 2\n"
        "when none of the files could be read.\n"
        "\n"
        "--json prints {\"folders\": [{\"folder\", \"plugins\": [{\"file\" (from the\n"
        "folder), \"path\", \"unique_id\", \"inputs\", \"outputs\", \"flags\": [words],\n"
        "\"programs\", \"parameters\"}]}], \"unreadable\": [{\"path\", \"message\"}]}.");
    command->add_option("DIR", *folder, "Folder to list");
    // The lower bound rules out zero and negative limits, with which every child would be past its
    // deadline at once.
    command->add_option("--timeout", *timeout, "Seconds each plug-in may take to be read (default 10)")
        ->check(CLI::Range(0.001, 3600.0));
    command->add_flag("--json", *asJson, "The list as a JSON document (shape below)");
    // Parsing only records the command; the scan starts when the caller runs it.
    command->callback([&selected, folder, timeout, asJson] {
        selected = [folder, timeout, asJson] { return runList(*folder, *timeout, *asJson); };
    });
}

}  // namespace opfx
