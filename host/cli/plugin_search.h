// Where plug-ins are looked for, in this order: LXVST_PATH, VST_PATH (each a
// colon-separated list of folders), ~/.vst, ~/.lxvst, /usr/local/lib/vst,
// /usr/local/lib/lxvst, /usr/lib/vst, /usr/lib/lxvst and the build's own
// plug-in folder, each with all its subfolders. A plug-in named on the command
// line is a path if such a file exists, else the first <name> or <name>.so in
// those folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace opfx {

// The build's own plug-in folder, compiled in.
std::filesystem::path buildPluginFolder();

// The folders of the search order that exist, without repeats.
std::vector<std::filesystem::path> searchFolders();

// The plug-in library files (*.so) in a folder and its subfolders, sorted by
// path. Symbolic links are followed, each folder is read once however many
// links lead to it. Throws a processing error when the folder cannot be read.
std::vector<std::filesystem::path> pluginFilesIn(const std::filesystem::path& folder);

// The file a plug-in argument names; throws a usage error when there is none.
std::filesystem::path findPlugin(const std::string& nameOrPath);

}  // namespace opfx
