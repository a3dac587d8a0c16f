// The subcommands. Each adds itself to the application with its options; when
// the command line selects it, it leaves its run in `selected`, which the main
// program calls once parsing has succeeded.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace opfx {

using CommandRun = std::function<int()>;

void addListCommand(CLI::App& app, CommandRun& selected);
void addInfoCommand(CLI::App& app, CommandRun& selected);
void addRenderCommand(CLI::App& app, CommandRun& selected);
void addDemoCommand(CLI::App& app, CommandRun& selected);
void addDiffCommand(CLI::App& app, CommandRun& selected);
void addPlotCommand(CLI::App& app, CommandRun& selected);

}  // namespace opfx
