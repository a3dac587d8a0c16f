/*
 * Turns a plug-in argument into a file path. findPlugin tries the argument as a path first, then
 * goes through the folders from searchFolders in order, looking directly inside each before
 * walking its subfolders with pluginFilesIn. The first match ends the search, so folder order
 * decides between plug-ins of the same name.
 */
#include "host/cli/plugin_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>
#include <system_error>

#include "host/cli/command_error.h"

namespace opfx {
namespace fs = std::filesystem;

namespace {

// Splits at colons and keeps the order. Empty entries are dropped: "/a::/b" adds /a and /b. An
// unset variable adds nothing.
void appendPathList(const char* variable, std::vector<fs::path>& folders) {
    const char* value = std::getenv(variable);
    if (!value) return;
    std::string_view list(value);
    while (!list.empty()) {
        const auto colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty()) folders.emplace_back(entry);
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
}

bool isFile(const fs::path& path) {
    // The error code form makes a missing or unreadable path count as no file instead of throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string joined(const std::vector<fs::path>& folders) {
    std::string text;
    for (const auto& folder : folders) text += (text.empty() ? "" : ", ") + folder.string();
    return text.empty() ? "no existing folder" : text;
}

}  // namespace

fs::path buildPluginFolder() { return fs::path(OPFX_PLUGIN_DIR); }

std::vector<fs::path> searchFolders() {
    std::vector<fs::path> candidates;
    appendPathList("LXVST_PATH", candidates);
    appendPathList("VST_PATH", candidates);
    // An empty HOME is passed over, as it would turn ".vst" into a path relative to the current
    // folder.
    if (const char* home = std::getenv("HOME"); home && *home) {
        candidates.push_back(fs::path(home) / ".vst");
        candidates.push_back(fs::path(home) / ".lxvst");
    }
    for (const char* system : {"/usr/local/lib/vst", "/usr/local/lib/lxvst", "/usr/lib/vst", "/usr/lib/lxvst"})
        candidates.emplace_back(system);
    candidates.push_back(buildPluginFolder());

    std::vector<fs::path> folders;
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (!fs::is_directory(candidate, error)) continue;
        // Links and differing spellings resolve to one path, so the comparison below finds
        // repeats. The earliest place in the order is kept.
        const fs::path canonical = fs::weakly_canonical(candidate, error);
        if (std::find(folders.begin(), folders.end(), canonical) == folders.end()) folders.push_back(canonical);
    }
    return folders;
}

std::vector<fs::path> pluginFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<fs::path> pending{folder};
    // Each folder is entered once, so the walk ends even with link loops.
    while (!pending.empty()) {
        const fs::path current = pending.back();
        pending.pop_back();
        struct stat status {};
        // Device and inode identify a folder whatever path led to it, because stat follows links.
        if (stat(current.c_str(), &status) != 0 || !seen.insert({status.st_dev, status.st_ino}).second) continue;
        std::error_code error;
        fs::directory_iterator entries(current, error);
        if (error) {
            // A subfolder that cannot be opened is passed over, but for the starting folder the
            // same failure is an error.
            if (current == folder) throw processingError("cannot read folder " + folder.string() + ": " + error.message());
            continue;
        }
        for (const auto& entry : entries) {
            if (isFolder(entry.path())) pending.push_back(entry.path());
            else if (entry.path().extension() == ".so" && isFile(entry.path())) files.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting makes the result, and the first match in
    // findPlugin, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

fs::path findPlugin(const std::string& nameOrPath) {
    // dlopen searches the library path for a bare name, so a file given by
    // name gets its full path.
    if (isFile(nameOrPath)) return fs::absolute(nameOrPath);
    const auto folders = searchFolders();
    // An argument with a slash is a path and is not looked up in the folders.
    const bool bareName = nameOrPath.find('/') == std::string::npos && !nameOrPath.empty();
    if (bareName) {
        for (const auto& folder : folders) {
            for (const fs::path& candidate : {folder / nameOrPath, folder / (nameOrPath + ".so")}) {
                if (isFile(candidate)) return candidate;
            }
            const auto files = pluginFilesIn(folder);
            // The walk lists .so files, so "gain" matches through its second form, gain.so, and
            // "gain.so" through its first.
            for (const std::string& wanted : {nameOrPath, nameOrPath + ".so"}) {
                const auto match = std::find_if(files.begin(), files.end(),
                                                [&](const fs::path& file) { return file.filename() == wanted; });
                if (match != files.end()) return *match;
            }
        }
    }
    if (!bareName) throw usageError("no plug-in file " + nameOrPath);
    throw usageError("no plug-in named '" + nameOrPath + "' (looked in " + joined(folders) + ")");
}

}  // namespace opfx
