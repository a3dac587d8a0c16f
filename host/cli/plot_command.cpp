/*
 * Registers the plot subcommand and runs it: a plug-in is loaded, the option texts become
 * settings, views and output indices, and the measured figure is written as an image. Parsing
 * fills a shared PlotOptions and stores a closure in selected; runPlot does the work when that
 * closure is called. writePlot is the common path of the command and the showcase images, and it
 * prepares the plug-in before the plotting.
 */
#include "host/cli/option_checks.h"
#include "host/cli/plot_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/output_file.h"
#include "host/cli/plugin_preparation.h"
#include "host/cli/plugin_search.h"
#include "host/cli/showcase.h"
#include "host/plot/figure.h"

namespace opfx {
namespace {

namespace fs = std::filesystem;

// Used by writePlot for the command and the showcase alike, so both are measured with the same
// block size.
constexpr std::int32_t kPlotBlock = 512;

constexpr const char* kPlotFooter =
    "What is drawn depends on the plug-in. Equalisers: the magnitude response in dB\n"
    "from 20 Hz to 20 kHz, taken from the impulse response, with the bands marked.\n"
    "Reverb and echoes: the impulse response of each output and its energy decay,\n"
    "with the time it takes to fall 60 dB (extrapolated from a -5 to -35 dB fit\n"
    "where it does not get there). Dynamics: the output level of steady 1 kHz\n"
    "tones against their input level, and the gain over time for a step in level.\n"
    "Choruses, flanger, phaser and any plug-in that is not ours: spectrograms of\n"
    "white noise through it. --view draws what it names instead, for any plug-in\n"
    "(response, decay, dynamics or spectrogram; repeat it for several). Every\n"
    "output is drawn, or those --outputs lists (--outputs 1,3); the dynamics view\n"
    "shows the loudest of them. Every plot lists the plug-in's settings.\n"
    "\n"
    "The plug-in gets the sample rate and the block size, then the program and the\n"
    "parameter values, then mains on; each measurement starts after mains off and\n"
    "on. The image is 1200 x 900 pixels.";

struct PlotOptions {
    std::string plugin;
    std::string output;
    std::optional<std::int32_t> program;
    std::vector<std::string> parameters;
    std::string preset;
    std::string outputs;  // as given: numbers from 1, comma-separated
    int sampleRate = 44100;
    std::vector<std::string> views;  // as given: response, decay, dynamics or spectrogram
    bool overwrite = false;
    bool quiet = false;
};

bool namesPng(const fs::path& file) {
    std::string extension = file.extension().string();
    // The lambda takes unsigned char because tolower is undefined for a negative char. "A.PNG"
    // passes; a file called just ".png" has no extension for std::filesystem and is refused.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

std::vector<plot::View> viewsNamed(const std::vector<std::string>& names) {
    static const std::map<std::string, plot::View> byName = {{"response", plot::View::frequencyResponse},
                                                             {"decay", plot::View::decay},
                                                             {"dynamics", plot::View::dynamics},
                                                             {"spectrogram", plot::View::spectrogram}};
    std::vector<plot::View> views;
    // at throws std::out_of_range for an unknown name; the IsMember check on --view keeps those
    // out, so a new view has to be added in both places.
    for (const std::string& name : names) views.push_back(byName.at(name));
    return views;
}

// The outputs --outputs names, counted from 0; throws a usage error for one the plug-in does not have.
std::vector<std::size_t> outputsNamed(const std::string& list, std::int32_t outputs) {
    std::vector<std::size_t> chosen;
    if (list.empty()) return chosen;
    std::size_t start = 0;
    for (;;) {
        // Without a further comma find gives npos, and min turns it into the list's end. For "1,3"
        // the entries are "1" with end 1 and "3" with end 3, giving indices 0 and 2.
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string entry = list.substr(start, end - start);
        int number = 0;
        const auto [last, error] = std::from_chars(entry.data(), entry.data() + entry.size(), number);
        // An empty entry fails here, so "1," and "1,,3" are refused, and so is "1, 3", as
        // from_chars skips no blanks. A repeated number is kept.
        if (entry.empty() || error != std::errc() || last != entry.data() + entry.size() || number < 1 ||
            number > outputs) {
            throw usageError("--outputs: '" + entry + "' is not an output of the plug-in (it has outputs 1 to " +
                             std::to_string(outputs) + ")");
        }
        chosen.push_back(static_cast<std::size_t>(number - 1));
        if (end == list.size()) return chosen;
        start = end + 1;
    }
}

int runPlot(const PlotOptions& options) {
    const fs::path pluginFile = findPlugin(options.plugin);
    // Tested before the plug-in is loaded, so a wrong name ends the run early.
    if (!namesPng(options.output)) throw usageError("OUT: " + options.output + " is not a .png file");
    const auto plugin = host::Plugin::load(pluginFile.string());
    // Resolved at the measuring rate, since displays of times may depend on it. Resolving puts the
    // old values back, so the list is handed to writePlot to be applied there.
    const auto parameters =
        resolveParameters(*plugin, options.parameters, options.preset, options.program, options.sampleRate);
    checkProgram(*plugin, options.program);
    const auto outputs = outputsNamed(options.outputs, plugin->numOutputs());
    // Comes before the measuring, so a refusal does not wait until the work is done.
    refuseExistingOutput(options.output, options.overwrite);
    writePlot(*plugin, options.output, options.sampleRate, options.program, parameters, viewsNamed(options.views),
              outputs);
    if (!options.quiet) std::printf("%s: plot written to %s\n", pluginFile.stem().c_str(), options.output.c_str());
    return exitSuccess;
}

}  // namespace

void writePlot(host::Plugin& plugin, const fs::path& image, int sampleRate, std::optional<std::int32_t> program,
               const std::vector<ParameterSetting>& parameters, const std::vector<plot::View>& views,
               const std::vector<std::size_t>& outputs) {
    preparePlugin(plugin, sampleRate, kPlotBlock, program, parameters);
    // Just the plotting is wrapped: a std::runtime_error from it becomes a processing error, while
    // errors of preparePlugin keep their own kind.
    try {
        plot::plotPlugin(plugin, sampleRate, image.string(), views, outputs);
    } catch (const std::runtime_error& e) {
        throw processingError(e.what());
    }
    plugin.suspend();
}

void writeShowcasePlot(const fs::path& pluginFile, const fs::path& image, int sampleRate) {
    const auto plugin = host::Plugin::load(pluginFile.string());
    // Passes no views or outputs, so writePlot's default arguments stand for them.
    writePlot(*plugin, image, sampleRate, std::nullopt, showcaseSettings(*plugin));
}

void addPlotCommand(CLI::App& app, CommandRun& selected) {
    // CLI11 holds references to these fields, and runPlot reads them after parsing; the closures
    // share ownership, so the fields live on after this function has returned.
    auto options = std::make_shared<PlotOptions>();
    CLI::App* command = app.add_subcommand("plot", "Measure a plug-in and draw its response plot as a PNG image");
    command->footer(kPlotFooter);
    command->add_option("PLUGIN", options->plugin, "Plug-in file or name")->required();
    command->add_option("OUT", options->output, "Image file to write (.png)")->required();
    command->add_option("--program", options->program, "Program to select (from 0)")
        ->check(wholeNumberFromZero("the program"));
    // One value per -p, so a following PLUGIN or OUT is not taken as another; TakeAll then gathers
    // the repeated ones in the order given.
    command
        ->add_option("--param,-p", options->parameters, kParamHelp)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("NAME=VALUE");
    addPresetOption(*command, options->preset);
    command
        ->add_option("--view", options->views,
                     "What to draw: response, decay, dynamics or spectrogram, one per --view (default: what "
                     "suits the plug-in)")
        ->check(CLI::IsMember({"response", "decay", "dynamics", "spectrogram"}))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("VIEW");
    command
        ->add_option("--outputs", options->outputs,
                     "The outputs to draw, numbers from 1, comma-separated (default: every output)")
        ->type_name("LIST");
    command->add_option("--rate", options->sampleRate, "Sample rate to measure at (default 44100)")
        ->check(CLI::Range(1000, 768000));
    command->add_flag("--overwrite", options->overwrite, "Replace an existing image");
    command->add_flag("--quiet,-q", options->quiet, "Say nothing on success");
    // selected is captured by reference and must outlive the parsing. CLI11 calls this when the
    // plot subcommand was parsed, so another command's choice is left alone.
    command->callback([&selected, options] { selected = [options] { return runPlot(*options); }; });
}

}  // namespace opfx
