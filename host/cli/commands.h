// The subcommands. Each adds itself to the application with its options; when
// the command line selects it, it leaves its run in `selected`, which the main
// program calls once parsing has succeeded.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace opfx {

using CommandRun = std::function<int()>;

void addListCommand(CLI::App& app, CommandRun& selected);
void addInfoCommand(CLI::App& app, CommandRun& selected);
// The plug-ins chained after the first on a render or batch command line, each with
// the words that follow its --then: "render A IN OUT [options] --then B [options]",
// "batch A OUTDIR IN... [options] --then B [options]".
using RenderChain = std::vector<std::vector<std::string>>;
inline constexpr const char* kThen = "--then";
// Takes the chain off the command line (arguments from the program name on) when it runs
// the given command, leaving what the parser reads; an empty chain for other commands.
RenderChain takeChain(std::vector<char*>& args, const char* command);
void addRenderCommand(CLI::App& app, CommandRun& selected, const RenderChain& chain);
void addDemoCommand(CLI::App& app, CommandRun& selected);
void addDiffCommand(CLI::App& app, CommandRun& selected);
// A batch's chain is the one every file's render gets. Add the render command first: the
// batch takes its options.
void addBatchCommand(CLI::App& app, CommandRun& selected, const RenderChain& chain);
void addPlotCommand(CLI::App& app, CommandRun& selected);
void addPresetCommand(CLI::App& app, CommandRun& selected);

}  // namespace opfx
