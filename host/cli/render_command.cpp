// render PLUGIN IN OUT: processes a whole audio file through a plug-in and
// writes what the plug-in's outputs give.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "host/cli/option_checks.h"
#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/crash_guard.h"
#include "host/cli/output_file.h"
#include "host/cli/output_format.h"
#include "host/cli/plugin_preparation.h"
#include "host/cli/plugin_search.h"
#include "host/cli/progress_bar.h"
#include "host/cli/render_engine.h"
#include "host/cli/render_summary.h"
#include "host/cli/sample_quantizer.h"
#include "host/cli/sound_file_reader.h"
#include "host/lib/later_interface.h"

namespace opfx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRenderFooter =
    "The plug-in gets the file's sample rate and the block size, then the program\n"
    "and the parameter values, then mains on. A plug-in with one input and one\n"
    "output runs once per channel, so every channel is kept (--mix: once, on the\n"
    "mix). Another mono-input plug-in takes the first channel (or the mix with\n"
    "--mix); a mono file feeds every input; a file with fewer channels feeds the\n"
    "first inputs and the others get silence; a file with more channels than a\n"
    "plug-in with several inputs cannot be fed. A note on standard error says\n"
    "when channels are dropped, mixed or left silent. The output has the\n"
    "plug-in's output channels, in the format of --format, else of the output's\n"
    "extension (.wav, .aif, .aiff, .flac), at the width of --bits, else of the\n"
    "input. Integer samples are rounded to nearest and clamped; the summary counts\n"
    "the clamped ones. 16-bit (and narrower) outputs get TPDF dither unless\n"
    "--dither none; it repeats exactly from one render to the next.\n"
    "\n"
    "Without --tail, the render goes on after the input until the output has been\n"
    "silent (below -100 dBFS) for as long as the plug-in's longest delay, at most\n"
    "60 s: our equalisers and dynamics get no tail, our delay effects up to 1.2 s\n"
    "of silence after the last sound, any other plug-in the tail it reports, else\n"
    "2 s (--silence-window sets the time). The latency the\n"
    "plug-in reports after its first block is compensated: that many leading\n"
    "frames are dropped and as many more frames of silence fed at the end\n"
    "(--no-latency-compensation keeps the delay). Denormal numbers are flushed to\n"
    "zero while processing, as hosts do (--keep-denormals keeps them).\n"
    "\n"
    "IN or OUT '-' is standard input or output (WAV unless --format says); --null\n"
    "processes and reports without writing, and takes no OUT. A file\n"
    "output is written to a temporary file beside it and takes its name only when\n"
    "complete, keeping the mode and owner of the file it replaces; an existing\n"
    "output is kept unless --overwrite is given. A symbolic link is written\n"
    "through, a file with several hard links gets the new contents in place, and\n"
    "a device or FIFO is written to as it is (a pipe once the render is complete).\n"
    "An input that ends before its header says is a warning, an error with --strict.\n"
    "See opfx --help for the plug-in search order and the exit status.";

struct RenderOptions {
    std::string plugin;
    std::string input;
    std::string output;
    std::optional<std::int32_t> program;
    std::vector<std::string> parameters;
    std::int32_t blockFrames = 512;
    std::optional<double> tailSeconds;
    bool replacing = false;
    bool accumulating = false;
    bool mix = false;
    bool keepLatency = false;
    OutputFormatRequest format;
    std::optional<Dither> dither;
    std::optional<double> timeoutSeconds;
    double watchdogSeconds = 60.0;
    std::optional<double> silenceWindowSeconds;
    bool null = false;
    bool keepDenormals = false;
    bool strict = false;
    bool overwrite = false;
    bool quiet = false;
};

// TPDF below 24 bits unless asked otherwise; only integer PCM outputs are dithered.
Dither ditherFor(int format, const RenderOptions& options) {
    if (options.dither) return *options.dither;
    const int bits = pcmBits(format);
    return bits > 0 && bits < 24 ? Dither::tpdf : Dither::none;
}

// The most frames the output can have: the input as its header announces it (a stream of
// unknown length gives none) and the longest tail.
std::optional<std::int64_t> longestOutputOf(const SoundFileReader& input, const TailRule& tail,
                                            const std::string& inputName) {
    if (isStandardStream(inputName)) {
        if (input.announcedFrames() <= 0) return std::nullopt;
        return tail.longestOutput(input.announcedFrames());
    }
    return tail.longestOutput(std::max(input.announcedFrames(), input.frames()));
}

void checkLength(const SoundFileReader& input, bool strict) {
    if (input.framesRead() >= input.announcedFrames()) return;
    const std::string text = input.name() + " ends after " + std::to_string(input.framesRead()) + " of the " +
                             std::to_string(input.announcedFrames()) + " frames its header announces";
    if (strict) throw usageError(text + " (--strict)");
    std::fprintf(stderr, "opfx: warning: %s\n", text.c_str());
}

host::ProcessCall chooseCall(const host::Plugin& plugin, const RenderOptions& options) {
    if (options.replacing && !plugin.announcesReplacing()) {
        throw usageError("--replacing: " + fs::path(plugin.path()).filename().string() +
                         " does not announce processReplacing");
    }
    const host::ProcessCall call = options.replacing             ? host::ProcessCall::replacing
                                   : options.accumulating        ? host::ProcessCall::accumulating
                                   : plugin.announcesReplacing() ? host::ProcessCall::replacing
                                                                 : host::ProcessCall::accumulating;
    const AEffect& record = *plugin.record();
    if ((call == host::ProcessCall::replacing ? record.processReplacing : record.process) == nullptr) {
        throw processingError(plugin.path() + ": the plug-in's record has no processing entry");
    }
    return call;
}

// The further instances a per-channel render needs, after the first.
std::vector<std::unique_ptr<host::Plugin>> moreInstances(const host::Plugin& first, int count) {
    std::vector<std::unique_ptr<host::Plugin>> more;
    for (int k = 1; k < count; ++k) more.push_back(host::Plugin::load(first.path()));
    return more;
}

int runRender(const RenderOptions& options) {
    const fs::path pluginFile = findPlugin(options.plugin);
    SoundFileReader input(options.input);
    const auto plugin = host::Plugin::load(pluginFile.string());
    const auto parameters = resolveParameters(*plugin, options.parameters);
    checkProgram(*plugin, options.program);
    const host::ProcessCall call = chooseCall(*plugin, options);
    const ChannelMap channels(input.channels(), plugin->numInputs(), plugin->numOutputs(), options.mix);
    if (plugin->numOutputs() < 1) throw processingError(pluginFile.string() + ": the plug-in has no outputs");
    const int outputChannels = plugin->numOutputs() * channels.instances();
    const auto more = moreInstances(*plugin, channels.instances());
    std::vector<host::Plugin*> instances{plugin.get()};
    for (const auto& each : more) instances.push_back(each.get());
    for (host::Plugin* each : instances)
        preparePlugin(*each, input.sampleRate(), options.blockFrames, options.program, parameters);
    // Asked once the plug-in runs at the file's rate with its settings.
    const TailRule tail =
        options.tailSeconds
            ? TailRule::fixed(*options.tailSeconds, input.sampleRate())
            : TailRule::untilSilent(plugin->uniqueId(), input.sampleRate(), options.silenceWindowSeconds,
                                    plugin->dispatch(host::effGetTailSize));
    std::optional<SizedFormat> format;
    if (!options.null) {
        refuseExistingOutput(options.output, options.overwrite);
        format = fitOutputLength(
            chooseOutputFormat(options.output, input.format(), options.format, outputChannels, input.sampleRate()),
            outputChannels, longestOutputOf(input, tail, options.input));
    }
    if (options.timeoutSeconds) armTimeout(*options.timeoutSeconds);
    if (options.watchdogSeconds > 0.0) armWatchdog(options.watchdogSeconds);
    // Where the audio goes: the output file, or nowhere with --null.
    std::unique_ptr<OutputFile> file;
    NullSink nowhere;
    if (format) {
        file = std::make_unique<OutputFile>(options.output, format->format, outputChannels, input.sampleRate(),
                                            options.overwrite, ditherFor(format->format, options),
                                            format->plainWhenSmall);
        if (!format->notice.empty()) std::fprintf(stderr, "opfx: note: %s\n", format->notice.c_str());
        file->setTags(input.tags());
    }
    AudioSink& output = file ? static_cast<AudioSink&>(*file) : nowhere;
    if (const std::string notice = channels.notice(); !notice.empty())
        std::fprintf(stderr, "opfx: note: %s\n", notice.c_str());
    const auto progress = progressFor(pluginFile.stem().string(), options.quiet);
    const RenderReport report = renderThrough(
        instances, input, output, {options.blockFrames, call, tail, channels, !options.keepLatency, !options.keepDenormals}, progress.get());
    for (host::Plugin* each : instances) each->suspend();
    checkLength(input, options.strict);
    if (file) file->commit();

    if (!options.quiet) {
        // Standard output may be carrying the audio.
        FILE* summary = isStandardStream(options.output) ? stderr : stdout;
        const std::optional<std::int64_t> clipped = file ? file->clipped() : std::nullopt;
        for (const auto& line : summaryLines(report, clipped)) std::fprintf(summary, "%s\n", line.c_str());
    }
    if (outputBroken(report)) {
        std::fprintf(stderr, "opfx: warning: the plug-in gave %lld NaN and %lld infinite samples\n",
                     static_cast<long long>(nansIn(report.output)),
                     static_cast<long long>(infinitiesIn(report.output)));
    }
    return exitSuccess;
}

}  // namespace

void addRenderCommand(CLI::App& app, CommandRun& selected) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand("render", "Process an audio file through a plug-in");
    command->footer(kRenderFooter);
    command->add_option("PLUGIN", options->plugin, "Plug-in file or name")->required();
    command->add_option("IN", options->input, "Input audio file (WAV, AIFF, FLAC...), - for standard input")->required();
    command->add_option("OUT", options->output, "Output audio file, - for standard output (none with --null)");
    command->add_flag("--null,-n", options->null, "Process and report, writing no output");
    command->add_option("--program", options->program, "Program to select (from 0)")
        ->check(wholeNumberFromZero("the program"));
    command
        ->add_option("--param,-p", options->parameters,
                     "Parameter value, NAME=VALUE or INDEX=VALUE, normalised from 0 to 1; names ignore case and "
                     "surrounding blanks; one per -p, repeat -p for more")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("NAME=VALUE");
    command->add_option("--block", options->blockFrames, "Frames per processing call (default 512)")
        ->check(CLI::Range(1, 1 << 20));
    command
        ->add_option("--tail", options->tailSeconds,
                     "Seconds of silence processed after the input (default: see below)")
        ->check(CLI::Range(0.0, 3600.0));
    command
        ->add_option("--silence-window", options->silenceWindowSeconds,
                     "Without --tail: seconds of silence that end the output (default: see below)")
        ->check(CLI::Range(0.0, 60.0));
    auto* replacing = command->add_flag("--replacing", options->replacing, "Use processReplacing");
    auto* accumulating = command->add_flag("--accumulate", options->accumulating, "Use the accumulating process call");
    replacing->excludes(accumulating);
    command
        ->add_option_function<std::string>(
            "--format", [options](const std::string& v) { options->format.format = v; },
            "Output format: wav, aiff or flac")
        ->check(CLI::IsMember({"wav", "aiff", "flac"}, CLI::ignore_case));
    command
        ->add_option_function<int>(
            "--bits", [options](int v) { options->format.bits = v; },
            "Output sample width: 16, 24 or 32 (floating point)")
        ->check(CLI::IsMember({16, 24, 32}));
    command->add_flag("--mix", options->mix, "Feed a mono-input plug-in the mix of all channels");
    command->add_flag("--no-latency-compensation", options->keepLatency,
                      "Keep the plug-in's latency instead of dropping that many leading frames");
    command
        ->add_option_function<std::string>(
            "--dither",
            [options](const std::string& v) { options->dither = v == "none" ? Dither::none : Dither::tpdf; },
            "Dither of integer outputs: tpdf (default below 24 bits) or none")
        ->check(CLI::IsMember({"tpdf", "none"}));
    command
        ->add_option("--timeout", options->timeoutSeconds,
                     "Stop with exit status 2 and no output when the render takes longer (seconds)")
        ->check(numberFromZero("the timeout", true));
    command
        ->add_option("--watchdog", options->watchdogSeconds,
                     "Stop with exit status 2 and no output when the plug-in makes no progress for this long "
                     "(seconds, default 60; 0 never)")
        ->check(numberFromZero("the watchdog"));
    command->add_flag("--keep-denormals", options->keepDenormals,
                      "Let the processor keep denormal numbers instead of flushing them to zero as hosts do");
    command->add_flag("--strict", options->strict, "An input shorter than its header announces is an error");
    command->add_flag("--overwrite", options->overwrite, "Replace an existing output file");
    command->add_flag("--quiet,-q", options->quiet, "No progress bar and no summary");
    command->callback([&selected, options] {
        if (options->null != options->output.empty()) {
            throw CLI::ValidationError("OUT", options->null ? "--null writes no output: give no OUT"
                                                            : "give OUT, or --null to write no output");
        }
        if (options->tailSeconds && !std::isfinite(*options->tailSeconds)) {
            throw CLI::ValidationError("--tail", "the tail must be a number of seconds");
        }
        if (options->timeoutSeconds && !(*options->timeoutSeconds < 1e6)) {
            throw CLI::ValidationError("--timeout", "the timeout must be a number of seconds below 1000000");
        }
        selected = [options] { return runRender(*options); };
    });
}

}  // namespace opfx
