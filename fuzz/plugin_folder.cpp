/*
 * Expands the given places into one flat list of plug-in files, taking files as named and
 * searching folders one level deep.
 */
#include "fuzz/plugin_folder.h"

#include <algorithm>
#include <filesystem>

namespace robustness {
namespace {

void addFile(const std::filesystem::path& file, std::vector<PluginFile>& found) {
    found.push_back({file.stem().string(), file.string()});
}

}  // namespace

std::vector<PluginFile> findPlugins(const std::vector<std::string>& arguments, const std::string& defaultFolder) {
    std::vector<PluginFile> found;
    std::vector<std::string> places = arguments;
    if (places.empty()) places.push_back(defaultFolder);
    for (const std::string& place : places) {
        const std::filesystem::path path(place);
        // A path that does not exist is no directory either, so it is listed like a file, whatever
        // its extension.
        if (!std::filesystem::is_directory(path)) {
            addFile(path, found);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.is_regular_file() && entry.path().extension() == ".so") addFile(entry.path(), found);
    }
    // Directory iteration has no specified order, so sorting fixes the order by name. A file named
    // twice stays in the list twice.
    std::sort(found.begin(), found.end(), [](const PluginFile& a, const PluginFile& b) { return a.name < b.name; });
    return found;
}

}  // namespace robustness
