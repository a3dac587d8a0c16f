// opfx: renders audio files through plug-ins of the interface, lists and
// describes plug-ins, plays a built-in demo through every built plug-in and
// compares audio files.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/crash_guard.h"
#include "host/cli/manual.h"
#include "host/lib/plugin.h"

namespace {

// Shown below --help and used again by manualPage as the DESCRIPTION section, so a change here
// changes both. OPFX_PLUGIN_DIR has to be a string literal, because it is joined to its neighbours
// at compile time.
constexpr const char* kFooter =
    "Plug-ins are named by path, or by file name (with or without .so) found in\n"
    "$LXVST_PATH, $VST_PATH, ~/.vst, ~/.lxvst, /usr/local/lib/vst,\n"
    "/usr/local/lib/lxvst, /usr/lib/vst, /usr/lib/lxvst or the build's plug-in\n"
    "folder (" OPFX_PLUGIN_DIR
    "), in that order, each with its subfolders.\n"
    "\n"
    "Exit status: 0 success; 1 a mistake on the command line (unknown option,\n"
    "plug-in, parameter or program, a value out of range, an output that exists\n"
    "or whose extension names no format, a cut-off input with --strict); 2 a\n"
    "failure while processing (an input that is missing or not audio, a plug-in\n"
    "that cannot be loaded or fed the file's channels, an output that cannot be\n"
    "written, a plug-in that crashes or outlasts --timeout); 3 diff: the files\n"
    "differ. A terminating signal removes the unfinished output first.";

// Hands the status back so that callers can report and leave main in one return statement. Errors
// go to stderr, which keeps them out of audio or listings sent to stdout.
int fail(opfx::ExitStatus status, const std::string& message) {
    std::fprintf(stderr, "opfx: %s\n", message.c_str());
    return status;
}

// The first word when it is not an option and names no command.
bool unknownCommand(const CLI::App& app, int argc, char** argv, std::string& word) {
    // Testing argc first keeps argv[1] from being read when no word was given. Options are left
    // for the parser.
    if (argc < 2 || argv[1][0] == '-') return false;
    word = argv[1];
    // With a filter argument, even an empty one, get_subcommands gives every declared command;
    // without one it gives only those the parser has met, and nothing is parsed yet.
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == word) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    opfx::installCrashGuard();
    CLI::App app{"Renders audio files through audio effect plug-ins and tests them.", "opfx"};
    app.footer(kFooter);
    // Without a command the parse throws, so the call of selected further down is not reached.
    app.require_subcommand(1);
    app.set_version_flag("--version", "", "Show the version and exit");

    // Each add function gets a reference to this one callable, and main runs it after the parse.
    // Running it outside the parser's try block keeps processing errors apart from command-line
    // errors.
    opfx::CommandRun selected;
    // The chains are taken from this copy, and the parser later reads the copy too, while the
    // checks for --write-manual, help and unknown commands look at the original argv.
    std::vector<char*> args(argv, argv + argc);
    const opfx::RenderChain chain = opfx::takeChain(args, "render");
    const opfx::RenderChain batchChain = opfx::takeChain(args, "batch");
    opfx::addListCommand(app, selected);
    opfx::addInfoCommand(app, selected);
    opfx::addRenderCommand(app, selected, chain);
    opfx::addDemoCommand(app, selected);
    opfx::addDiffCommand(app, selected);
    opfx::addBatchCommand(app, selected, batchChain);
    opfx::addPlotCommand(app, selected);
    opfx::addPresetCommand(app, selected);

    // The build writes the manual page and the bash completion from the tables above.
    if (argc == 3 && std::string(argv[1]) == "--write-manual") {
        // This has to come after the add functions, since both texts are made from the tables they
        // fill. The flag is compared by hand and not declared to the parser, so --help does not
        // list it.
        const std::string folder = argv[2];
        std::ofstream page(folder + "/opfx.1");
        std::ofstream completion(folder + "/opfx.bash");
        page << opfx::manualPage(app, OPFX_VERSION);
        completion << opfx::bashCompletion(app);
        return page && completion ? opfx::exitSuccess : fail(opfx::exitFailure, "cannot write into " + folder);
    }
    // "opfx help [COMMAND]" prints what "opfx [COMMAND] --help" prints.
    if (argc >= 2 && std::string(argv[1]) == "help") {
        if (argc == 2) {
            std::fputs(app.help().c_str(), stdout);
            return opfx::exitSuccess;
        }
        // Only the first word after help counts: "help preset save" prints the help of preset.
        for (const CLI::App* command : app.get_subcommands({})) {
            if (command->get_name() == argv[2]) {
                // The program's name is passed as a prefix so that the usage line reads "opfx
                // render" and not just "render".
                std::fputs(command->help(app.get_name()).c_str(), stdout);
                return opfx::exitSuccess;
            }
        }
        return fail(opfx::exitUsage, std::string("help: unknown command '") + argv[2] +
                                         "' (commands: list, info, render, batch, demo, diff, plot, preset)");
    }
    // Has to follow the help branch: help is not a declared command and would be refused here.
    // Coming before the parse, it answers a mistyped command with the list of commands.
    if (std::string word; unknownCommand(app, argc, argv, word)) {
        return fail(opfx::exitUsage,
                    "unknown command '" + word + "' (commands: list, info, render, batch, demo, diff, plot, preset, help; see opfx --help)");
    }
    try {
        app.parse(static_cast<int>(args.size()), args.data());
    } catch (const CLI::CallForVersion&) {
        std::printf("opfx %s\n", OPFX_VERSION);
        return opfx::exitSuccess;
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Without a filter these are the commands the parser had met when it failed. A wrong
        // option after diff thus points to "opfx diff --help", and an error before any command to
        // "opfx --help".
        const auto commands = app.get_subcommands();
        const std::string where = commands.empty() ? "opfx" : "opfx " + commands.front()->get_name();
        return fail(opfx::exitUsage, std::string(e.what()) + " (see " + where + " --help)");
    }

    try {
        return selected();
    } catch (const opfx::CommandError& e) {
        // A CommandError brings its own exit status, so it is caught ahead of the general handler,
        // which reports everything as a processing failure.
        return fail(e.status(), e.what());
    } catch (const host::LoadError& e) {
        return fail(opfx::exitFailure, e.what());
    } catch (const std::exception& e) {
        return fail(opfx::exitFailure, e.what());
    }
}
