// The manual page and the bash completion of opfx, made from the same option tables as
// its --help, so that the three never disagree. The build writes both with
// `opfx --manual-page` and `opfx --bash-completion` and installs them beside the tool.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace opfx {

// A man(7) page: the description, every command with its arguments, options and notes.
std::string manualPage(const CLI::App& app, const std::string& version);

// A bash completion script: the commands, then each command's options and file names.
std::string bashCompletion(const CLI::App& app);

}  // namespace opfx
