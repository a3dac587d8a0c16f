// demo [OUTDIR]: writes the built-in test signal, renders and plots it through
// every plug-in in the build's plug-in folder with its factory setting, and
// each of ours also with the showcase setting its catalogue entry gives
// (where the factory setting is neutral), kept in a preset file per plug-in;
// then a table of levels and speeds that names the showcase settings.
#include <CLI/CLI.hpp>

#include <sndfile.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/demo_signal.h"
#include "host/cli/output_file.h"
#include "host/cli/plot_command.h"
#include "host/cli/plugin_preparation.h"
#include "host/cli/plugin_preset.h"
#include "host/cli/plugin_search.h"
#include "host/cli/plugin_text.h"
#include "host/cli/preset_file.h"
#include "host/cli/progress_bar.h"
#include "host/cli/render_engine.h"
#include "host/cli/render_summary.h"
#include "host/cli/showcase.h"
#include "host/cli/text_table.h"

namespace opfx {
namespace {

namespace fs = std::filesystem;

constexpr int kDemoFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
constexpr std::int32_t kDemoBlock = 512;
constexpr const char* kSignalFile = "demo-signal.wav";
constexpr const char* kSummaryFile = "summary.txt";
constexpr const char* kShowcaseSuffix = "-showcase";
constexpr const char* kShowcaseProgramName = "Showcase";

// The defaults apply where the command line says nothing.
struct DemoOptions {
    std::string outputFolder = "opfx-demo";
    std::string pluginFolder = buildPluginFolder().string();
    bool overwrite = false;
    bool quiet = false;
};

// Input and output may differ in channel count; a channel that one side lacks gives an empty cell.
std::string level(const SignalStats& stats, std::size_t channel, bool peak) {
    if (channel >= stats.size()) return "";
    return decibels(peak ? stats[channel].peak() : stats[channel].rms());
}

// Output samples beyond full scale, NaN or infinite.
std::string clippedText(const SignalStats& stats, std::size_t channel) {
    if (channel >= stats.size()) return "";
    const ChannelStats& levels = stats[channel];
    return std::to_string(levels.clipped() + levels.nans() + levels.infinities());
}

// One row for each channel of the wider side: 2 input channels and 1 output channel give two rows,
// the second with blank output cells. Name, speed and setting stand in the first row alone, as
// they hold for the whole render.
void addRows(TextTable& table, const std::string& name, const RenderReport& report, const std::string& setting) {
    const std::size_t rows = std::max(report.input.size(), report.output.size());
    for (std::size_t c = 0; c < rows; ++c) {
        table.add({c == 0 ? name : "", std::to_string(c + 1), level(report.input, c, true),
                   level(report.input, c, false), level(report.output, c, true), level(report.output, c, false),
                   clippedText(report.output, c), c == 0 ? speedText(report) : "", c == 0 ? setting : ""});
    }
}

// What the demo plays a plug-in with beyond its factory setting: ours get a
// showcase (no settings where the factory one shows the effect), others none.
struct DemoPlan {
    fs::path plugin;
    std::string name;
    // Three cases: no value means no preset file; an empty list means a preset of the factory
    // setting and no further render; a filled list means a preset plus a second render and plot.
    std::optional<std::vector<ParameterSetting>> showcase;
};

// A plug-in that fails to load must not stop the planning, so it counts as having no showcase.
// renderDemo() loads it again, and that failure reaches the table.
std::optional<std::vector<ParameterSetting>> showcaseOfFile(const fs::path& pluginFile) {
    try {
        const auto plugin = host::Plugin::load(pluginFile.string());
        return showcaseOf(*plugin);
    } catch (const std::exception&) {  // reported when the demo plays it
        return std::nullopt;
    }
}

// Has to name every file runDemo() may write, since existing ones are refused from this list
// before any rendering starts. A plug-in "gate" with a filled showcase adds five: gate.wav,
// gate.png, gate.fxp, gate-showcase.wav and gate-showcase.png. A new kind of output needs its
// entry here too.
std::vector<fs::path> plannedFiles(const fs::path& folder, const std::vector<DemoPlan>& plans) {
    std::vector<fs::path> planned{folder / kSignalFile, folder / kSummaryFile};
    for (const DemoPlan& plan : plans) {
        planned.push_back(folder / (plan.name + ".wav"));
        planned.push_back(folder / (plan.name + ".png"));
        if (!plan.showcase) continue;
        planned.push_back(folder / (plan.name + ".fxp"));
        if (plan.showcase->empty()) continue;
        planned.push_back(folder / (plan.name + kShowcaseSuffix + ".wav"));
        planned.push_back(folder / (plan.name + kShowcaseSuffix + ".png"));
    }
    return planned;
}

// Keeps the showcase in a program file and says what it sets.
std::string writeShowcasePreset(const DemoPlan& plan, const fs::path& file) {
    const auto plugin = host::Plugin::load(plan.plugin.string());
    const bool factory = plan.showcase->empty();
    // The showcase is handed to this instance before currentPreset() takes the preset from it
    // below, so keep the two steps in this order.
    const std::string text = factory ? "its factory setting" : settingsText(*plugin, *plan.showcase);
    try {
        // A factory preset keeps the plug-in's own program name, trimmed; the other kind is named
        // "Showcase".
        writePresetFile(file, currentPreset(*plugin, factory ? std::string(trimmed(plugin->programName()))
                                                             : std::string(kShowcaseProgramName)));
    } catch (const PresetError& e) {
        // Rethrown as a CommandError like the other failures here; runDemo() catches it and marks
        // the plug-in as failed.
        throw processingError(e.what());
    }
    return text;
}

void writeSignal(const fs::path& file, const std::vector<float>& signal, bool overwrite) {
    OutputFile output(file, kDemoFormat, DemoSignal::kChannels, DemoSignal::kSampleRate, overwrite);
    // The signal is interleaved, so its size divided by the channels is the frame count that
    // write() takes.
    output.write(signal.data(), static_cast<std::int64_t>(signal.size() / DemoSignal::kChannels));
    output.commit();
}

// Loads a fresh instance for each render, so that neither settings nor leftover sound from the
// factory run reach the showcase run. Empty settings leave the factory setting.
RenderReport renderDemo(const fs::path& pluginFile, const std::vector<float>& signal, const fs::path& outputFile,
                        const DemoOptions& options, const std::vector<ParameterSetting>& settings) {
    const auto plugin = host::Plugin::load(pluginFile.string());
    MemorySource source(signal, DemoSignal::kChannels, DemoSignal::kSampleRate);
    // Mixing is on, so a plug-in with one main input gets the mean of both channels in a single
    // instance. That is why the chain below needs just one plug-in pointer. A layout that cannot
    // be fed throws here, before an output file is opened.
    const ChannelMap channels(source.channels(), plugin->numInputs(), plugin->numOutputs(), true);
    // Checked before numOutputs() becomes the channel count of the output file.
    if (plugin->numOutputs() < 1) throw processingError("the plug-in has no outputs");
    // Follows what the plug-in announces: one that does not announce replacing is run with the
    // accumulating call.
    const auto call = plugin->announcesReplacing() ? host::ProcessCall::replacing : host::ProcessCall::accumulating;
    preparePlugin(*plugin, source.sampleRate(), kDemoBlock, std::nullopt, settings);
    OutputFile output(outputFile, kDemoFormat, plugin->numOutputs(), source.sampleRate(), options.overwrite);
    const auto progress = progressFor(outputFile.stem().string(), options.quiet);
    const RenderReport report = renderChain(
        {{{plugin.get()}, call, TailRule::untilSilent(plugin->uniqueId(), source.sampleRate()), channels}}, source,
        output, {kDemoBlock}, progress.get());
    // Reached when the render did not throw, so a failed render is not committed.
    plugin->suspend();
    output.commit();
    return report;
}

// Plans everything first, then writes. Errors before the loop end the command, while an error
// inside it costs one plug-in its remaining files and is counted. The summary comes last because
// it needs the rows of all plug-ins.
int runDemo(const DemoOptions& options) {
    const fs::path folder = options.outputFolder;
    const auto plugins = pluginFilesIn(options.pluginFolder);
    if (plugins.empty()) {
        throw processingError("no plug-ins in " + options.pluginFolder +
                              " (build them first: cmake --build <build folder>)");
    }
    std::vector<DemoPlan> plans;
    // The showcases are looked up up front because the list of files to check depends on them.
    for (const auto& plugin : plugins) plans.push_back({plugin, plugin.stem().string(), showcaseOfFile(plugin)});
    // Refusing before the folder is made and the signal written means that a clash leaves no
    // partial demo behind.
    for (const auto& file : plannedFiles(folder, plans)) refuseExistingOutput(file, options.overwrite);
    std::error_code error;
    fs::create_directories(folder, error);
    // A folder that already exists is no error for create_directories.
    if (error) throw processingError("cannot make folder " + folder.string() + ": " + error.message());

    const std::vector<float> signal = demoSignal();
    writeSignal(folder / kSignalFile, signal, options.overwrite);

    // Nine columns, matching the header below and the cells addRows() fills; change all three
    // together.
    TextTable table({false, true, true, true, true, true, true, true, false});
    table.add({"plug-in", "ch", "in peak", "in RMS", "out peak", "out RMS", "clipped", "x real time", "setting"});
    TextTable showcases({false, false});
    int failures = 0;
    for (const DemoPlan& plan : plans) {
        // Suffixes are appended as text, so a name with a dot keeps it: "eq.v2" gives "eq.v2.wav".
        // The names must match those in plannedFiles().
        const fs::path base = folder / plan.name;
        try {
            addRows(table, plan.name, renderDemo(plan.plugin, signal, base.string() + ".wav", options, {}), "factory");
            writePlot(*host::Plugin::load(plan.plugin.string()), base.string() + ".png", DemoSignal::kSampleRate,
                      std::nullopt, {});
            if (plan.showcase) {
                showcases.add({plan.name, writeShowcasePreset(plan, base.string() + ".fxp")});
                // With an empty list the factory render above already shows the effect.
                if (!plan.showcase->empty()) {
                    const std::string showcase = base.string() + kShowcaseSuffix;
                    addRows(table, plan.name,
                            renderDemo(plan.plugin, signal, showcase + ".wav", options, *plan.showcase), "showcase");
                    writeShowcasePlot(plan.plugin, showcase + ".png", DemoSignal::kSampleRate);
                }
            }
        } catch (const std::exception& e) {  // one plug-in that fails does not stop the others
            std::fprintf(stderr, "opfx: demo: %s: %s\n", plan.name.c_str(), e.what());
            // Rows added before the failure stay, so a plug-in whose showcase fails has its
            // factory rows followed by a "failed" one.
            table.add({plan.name, "", "failed"});
            ++failures;
        }
    }
    // Without any showcase the heading is left out along with the list.
    const std::string showcaseText =
        showcases.text().empty() ? ""
                                 : "\nshowcase settings, each kept in <plug-in>.fxp (opfx render PLUG-IN IN OUT "
                                   "--preset <plug-in>.fxp plays it):\n" +
                                       showcases.text("  ");

    const std::string summary = "demo signal: " + std::to_string(static_cast<int>(DemoSignal::kSeconds)) + " s, " +
                                std::to_string(DemoSignal::kChannels) + " channels, " +
                                std::to_string(DemoSignal::kSampleRate) + " Hz; levels in dBFS; files in " +
                                folder.string() + "\n" + table.text() + showcaseText;
    std::ofstream file(folder / kSummaryFile);
    file << summary;
    // Flushing before the test brings out errors of buffered writes, which the destructor would
    // swallow.
    if (!file.flush()) throw processingError("cannot write " + (folder / kSummaryFile).string());
    if (!options.quiet) std::fputs(summary.c_str(), stdout);
    // One failed plug-in is enough for status 2, though the summary and the other plug-ins' files
    // have been written.
    return failures ? exitFailure : exitSuccess;
}

}  // namespace

// The options live in a shared_ptr because the parser writes into them, and the stored run reads
// them, after this function has returned.
void addDemoCommand(CLI::App& app, CommandRun& selected) {
    auto options = std::make_shared<DemoOptions>();
    CLI::App* command = app.add_subcommand(
        "demo", "Render a built-in test signal through every built plug-in and tabulate levels and speed");
    command->footer("Writes OUTDIR/" + std::string(kSignalFile) +
                    ", one OUTDIR/<plug-in>.wav per plug-in with its factory setting\n" +
                    "(mono-input plug-ins fed the mix of both channels) and OUTDIR/" + kSummaryFile + ": peak and\n" +
                    "RMS of each input and output channel, the output samples beyond full scale (or\n" +
                    "NaN or infinite) and the plug-in's speed in times real time. The files are\n" +
                    "24-bit WAV. Beside each, OUTDIR/<plug-in>.png is its response plot (see\n" +
                    "opfx plot --help). Each of ours also gets OUTDIR/<plug-in>.fxp, a preset of\n" +
                    "the setting that shows what it does, named in the summary; where its factory\n" +
                    "setting is neutral (equalisers, gate, limiter) that setting is rendered and\n" +
                    "plotted too, as OUTDIR/<plug-in>-showcase.wav and .png. See opfx --help for\n" +
                    "the exit status.");
    command->add_option("OUTDIR", options->outputFolder, "Folder for the files (default opfx-demo)");
    command->add_option("--plugins", options->pluginFolder, "Folder of plug-ins to play (default the build's)");
    command->add_flag("--overwrite", options->overwrite, "Replace files of an earlier demo");
    command->add_flag("--quiet,-q", options->quiet, "No progress bar and no table on standard output");
    // Parsing just stores the run. The lambda copies the pointer, not the options, so it sees the
    // parsed values; `selected` is held by reference and must outlive the parsing.
    command->callback([&selected, options] { selected = [options] { return runDemo(*options); }; });
}

}  // namespace opfx
