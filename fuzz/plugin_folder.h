// Finds the plug-in libraries the robustness checks run: every .so in the
// folders or files named on the command line, or in the build's plug-in folder.
#pragma once

#include <string>
#include <vector>

namespace robustness {

struct PluginFile {
    std::string name;  // file name without .so
    std::string path;
};

// Each argument is a plug-in file or a folder of them; no arguments means the
// given default folder. Sorted by name.
std::vector<PluginFile> findPlugins(const std::vector<std::string>& arguments, const std::string& defaultFolder);

}  // namespace robustness
