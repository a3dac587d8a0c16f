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
// The plug-ins chained after the first on a render command line, each with
// the words that follow its --then: "render A IN OUT [options] --then B [options]".
using RenderChain = std::vector<std::vector<std::string>>;
// Takes the chain off a render command line (arguments from the program name
// on), leaving what the parser reads.
RenderChain takeRenderChain(std::vector<char*>& args);
void addRenderCommand(CLI::App& app, CommandRun& selected, const RenderChain& chain);
void addDemoCommand(CLI::App& app, CommandRun& selected);
void addDiffCommand(CLI::App& app, CommandRun& selected);
// The same for a batch ("batch A OUTDIR IN... [options] --then B [options]"),
// whose chain every file's render gets. Add the render command first: the
// batch takes its options.
RenderChain takeBatchChain(std::vector<char*>& args);
void addBatchCommand(CLI::App& app, CommandRun& selected, const RenderChain& chain);
void addPlotCommand(CLI::App& app, CommandRun& selected);
void addPresetCommand(CLI::App& app, CommandRun& selected);

}  // namespace opfx
