// render PLUGIN IN OUT [options] [--then PLUGIN [options]]...: processes a
// whole audio file through a plug-in, or a chain of them in one pass, and
// writes what the last plug-in's outputs give.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "host/cli/channel_list.h"
#include "host/cli/option_checks.h"
#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/crash_guard.h"
#include "host/cli/json_output.h"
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


// This text repeats rules that the code below carries out, such as the dither default in ditherFor
// and the way --tail is shared out in loadStage, so a change there needs one here.
constexpr const char* kRenderFooter =
    "The plug-in gets the file's sample rate and the block size, then the program\n"
    "and the parameter values, then mains on. Inputs beyond the plug-in's outputs\n"
    "are side-chains (a 3-in, 2-out compressor has one); they get silence unless\n"
    "--sidechain FILE feeds them (in step with the input, silence after its end).\n"
    "A plug-in with one main input and one output runs once per channel, so every\n"
    "channel is kept (--mix: once, on the mix). Another mono-input plug-in takes\n"
    "the first channel (or the mix with --mix); a mono file feeds every main\n"
    "input; a file with fewer channels feeds the first inputs and the others get\n"
    "silence; a file with more channels than a plug-in with several inputs cannot\n"
    "be fed. --channels LIST routes them input by input instead: one entry per\n"
    "plug-in input, a channel of the input from 1, sN for channel N of the\n"
    "side-chain file, A+B for their mix, - for silence (--channels 2,1 swaps a\n"
    "stereo file; --channels 1,2,s1 feeds a side-chain); a list with k times as\n"
    "many entries runs k instances side by side. A note on standard error says\n"
    "when channels are dropped, mixed or left silent. The output has the\n"
    "plug-in's output channels, in the format of --format, else of the output's\n"
    "extension (.wav, .aif, .aiff, .flac), at the width of --bits, else of the\n"
    "input. Integer samples are rounded to nearest and clamped; the summary counts\n"
    "the clamped ones. 16-bit (and narrower) outputs get TPDF dither unless\n"
    "--dither none; it repeats exactly from one render to the next.\n"
    "\n"
    "--then PLUGIN chains a plug-in after the one before it, in one pass and\n"
    "without temporary files; the options after it, up to the next --then, are\n"
    "its own (--program, --param, --preset, --channels, --sidechain, --mix,\n"
    "--replacing, --accumulate), the others belong to the whole render and go\n"
    "before the first --then. Each plug-in takes the outputs of the one before as\n"
    "a single render takes a file, so a chain gives exactly what renders one\n"
    "after the other give with the same block size and 32-bit float files.\n"
    "\n"
    "Without --tail, the render goes on after the input until the output has been\n"
    "silent (below -100 dBFS) for as long as the plug-in's longest delay, at most\n"
    "60 s: our equalisers and dynamics get no tail, our delay effects up to 1.2 s\n"
    "of silence after the last sound, any other plug-in the tail it reports, else\n"
    "2 s (--silence-window sets the time). In a chain each plug-in gets its own\n"
    "tail, so the output lasts until the longest has died away; --tail is the\n"
    "whole chain's: it goes to the first plug-in, the others get none of their\n"
    "own. The latency the\n"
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

// What each plug-in of a chain is given.
struct StageOptions {
    std::string plugin;
    std::optional<std::int32_t> program;
    std::vector<std::string> parameters;
    std::string preset;
    // Unset selects the automatic mapping, which is the only one that looks at mix.
    std::optional<std::string> channels;
    std::string sidechain;
    // With neither this nor accumulating set, chooseCall takes the replacing call when the plug-in
    // announces it.
    bool replacing = false;
    bool accumulating = false;
    bool mix = false;
};

// The parser fills in all of this except then, which the command's callback adds from the words
// that takeChain set aside.
struct RenderOptions {
    StageOptions first;
    std::vector<StageOptions> then;
    std::string input;
    std::string output;
    std::int32_t blockFrames = 512;
    // Unset lets each plug-in's tail run until silence; a value, even 0, fixes the tail of the
    // whole chain.
    std::optional<double> tailSeconds;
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
    bool json = false;
};

// The options every plug-in of a chain has, the first one's on the render command itself.
void addStageOptions(CLI::App& command, StageOptions& stage) {
    // The options write straight into stage, so it must stay alive and in place until the parser
    // has run.
    command.add_option("--program", stage.program, "Program to select (from 0)")
        ->check(wholeNumberFromZero("the program"));
    // One value per --param, repeated as often as needed; without the limit a vector option would
    // also swallow the positional words that follow it.
    command.add_option("--param,-p", stage.parameters, kParamHelp)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("NAME=VALUE");
    addPresetOption(command, stage.preset);
    auto* replacing = command.add_flag("--replacing", stage.replacing, "Use processReplacing");
    auto* accumulating = command.add_flag("--accumulate", stage.accumulating, "Use the accumulating process call");
    // chooseCall looks at replacing first, so if both flags were allowed together --accumulate
    // would be ignored without a word.
    replacing->excludes(accumulating);
    // Excluded by --channels below, because loadStage does not pass mix on when a list gives the
    // routing; A+B in the list does that job.
    auto* mix = command.add_flag("--mix", stage.mix, "Feed a mono-input plug-in the mix of all channels");
    command
        .add_option("--channels", stage.channels,
                    "Which channel feeds each plug-in input: a channel from 1, sN of the side-chain file, A+B a "
                    "mix, - silence; comma-separated, one entry per input (see below)")
        ->type_name("LIST")
        ->excludes(mix);
    command.add_option("--sidechain", stage.sidechain, "Audio file that feeds the plug-in's side-chain inputs")
        ->type_name("FILE");
}

// Parses the words after one --then: the plug-in, then its own options.
StageOptions parseStage(const std::vector<std::string>& words) {
    // The words are empty when --then ends the command line or is followed at once by another
    // --then. A first word such as --mix means that the plug-in was left out.
    if (words.empty() || words.front().empty() || words.front()[0] == '-')
        throw CLI::ValidationError(kThen, "give the plug-in to chain right after --then");
    StageOptions stage;
    CLI::App parser{"", kThen};
    // Without arguments this removes the help flag CLI11 adds by itself, so --help after --then is
    // refused below like any other option that does not belong there.
    parser.set_help_flag();
    parser.add_option("PLUGIN", stage.plugin)->required();
    addStageOptions(parser, stage);
    // Unknown words are collected instead of raising CLI11's own error, so that the message below
    // can say where they belong.
    parser.allow_extras();
    // CLI11 takes the words of a vector from its back, so they have to be handed over in reverse
    // order.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    const std::string where = std::string(kThen) + " " + words.front();
    try {
        parser.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Thrown again under the name of this --then and its plug-in, since in a longer chain the
        // bare message would not tell which one is meant.
        throw CLI::ValidationError(where, e.what());
    }
    // For example, "--then echo --block 256" leaves "--block 256" here, because the block size
    // belongs to the whole render.
    if (const auto extras = parser.remaining(); !extras.empty()) {
        std::string text;
        for (const std::string& word : extras) text += (text.empty() ? "" : " ") + word;
        throw CLI::ValidationError(where, "'" + text +
                                              "' is not for a chained plug-in; options of the whole render go before "
                                              "the first --then");
    }
    return stage;
}

// TPDF below 24 bits unless asked otherwise; only integer PCM outputs are dithered.
Dither ditherFor(int format, const RenderOptions& options) {
    // An explicit choice wins whatever the width. Otherwise a 16-bit output gets TPDF and a 24-bit
    // one none, and the test for more than 0 bits leaves out formats that have no integer width.
    if (options.dither) return *options.dither;
    const int bits = pcmBits(format);
    return bits > 0 && bits < 24 ? Dither::tpdf : Dither::none;
}

// The most frames the input can have as its header announces it (a stream of
// unknown length gives none).
std::optional<std::int64_t> longestInputOf(const SoundFileReader& input, const std::string& inputName) {
    // A stream is judged by its header alone, and a count of zero or less is taken as unknown.
    if (isStandardStream(inputName)) {
        if (input.announcedFrames() <= 0) return std::nullopt;
        return input.announcedFrames();
    }
    // The larger of the two counts, so that the bound holds when the header and the frames the
    // reader reports differ.
    return std::max(input.announcedFrames(), input.frames());
}

// Meaningful only once the input has been read through, because it compares the frames read so far
// with the header's count: 900 read of 1000 announced is reported, while a header that announces
// fewer frames than were read passes.
void checkLength(const SoundFileReader& input, bool strict) {
    if (input.framesRead() >= input.announcedFrames()) return;
    const std::string text = input.name() + " ends after " + std::to_string(input.framesRead()) + " of the " +
                             std::to_string(input.announcedFrames()) + " frames its header announces";
    if (strict) throw usageError(text + " (--strict)");
    std::fprintf(stderr, "opfx: warning: %s\n", text.c_str());
}

// Only an explicit --replacing needs the plug-in's announcement; --accumulate is taken as given.
// The choice holds for every instance of the stage, although only the first is asked.
host::ProcessCall chooseCall(const host::Plugin& plugin, const StageOptions& options) {
    if (options.replacing && !plugin.announcesReplacing()) {
        throw usageError("--replacing: " + fs::path(plugin.path()).filename().string() +
                         " does not announce processReplacing");
    }
    const host::ProcessCall call = options.replacing             ? host::ProcessCall::replacing
                                   : options.accumulating        ? host::ProcessCall::accumulating
                                   : plugin.announcesReplacing() ? host::ProcessCall::replacing
                                                                 : host::ProcessCall::accumulating;
    const AEffect& record = *plugin.record();
    // What the plug-in announces does not prove that the entry is filled in, so the pointer that
    // will be called is tested here, before any audio runs.
    if ((call == host::ProcessCall::replacing ? record.processReplacing : record.process) == nullptr) {
        throw processingError(plugin.path() + ": the plug-in's record has no processing entry");
    }
    return call;
}

// One plug-in of the render, loaded and prepared: its instances, the file
// that feeds its side-chains and how its inputs are fed.
struct LoadedStage {
    fs::path file;
    // At least one. The first also answers for the others when parameters, channel counts and the
    // tail are asked for.
    std::vector<std::unique_ptr<host::Plugin>> instances;
    // Null without --sidechain. The render borrows the raw pointer, so this object has to outlive
    // it.
    std::unique_ptr<SoundFileReader> sidechain;
    host::ProcessCall call;
    // This and tail are optional only because they are filled in late; loadStage sets both before
    // it returns, and runRender dereferences them without a test.
    std::optional<ChannelMap> channels;
    std::optional<TailRule> tail;
    // Counted over all instances together; it is the number of input channels of the next plug-in
    // in the chain.
    std::int32_t outputChannels = 0;
};

// `inputChannels` are those of the file, or of the plug-in before in a chain.
LoadedStage loadStage(const StageOptions& options, int inputChannels, int sampleRate, const RenderOptions& render,
                      bool first) {
    LoadedStage stage;
    stage.file = findPlugin(options.plugin);
    // Loaded alone at first, because its numbers of inputs and outputs help to decide how many
    // instances are needed.
    stage.instances.push_back(host::Plugin::load(stage.file.string()));
    host::Plugin& plugin = *stage.instances.front();
    // Resolved once on the first instance and given to each of them below, so that all instances
    // run with the same settings.
    const auto parameters =
        resolveParameters(plugin, options.parameters, options.preset, options.program, sampleRate);
    checkProgram(plugin, options.program);
    stage.call = chooseCall(plugin, options);
    if (plugin.numOutputs() < 1) throw processingError(stage.file.string() + ": the plug-in has no outputs");
    int sideChannels = 0;
    if (!options.sidechain.empty()) {
        // Standard input can be consumed only once, so it cannot be both the input and the
        // side-chain.
        if (isStandardStream(options.sidechain) && isStandardStream(render.input))
            throw usageError("--sidechain -: standard input is the input already");
        stage.sidechain = std::make_unique<SoundFileReader>(options.sidechain);
        // The side-chain runs in step with the input, frame for frame, and is not resampled here:
        // a 48000 Hz file beside a 44100 Hz input would play too slowly, so it is refused.
        if (stage.sidechain->sampleRate() != sampleRate) {
            throw processingError("--sidechain: " + stage.sidechain->name() + " runs at " +
                                  std::to_string(stage.sidechain->sampleRate()) + " Hz, the input at " +
                                  std::to_string(sampleRate) + " Hz");
        }
        sideChannels = stage.sidechain->channels();
    }
    if (options.channels) {
        // A list already says what feeds each input. The automatic mapping below also needs the
        // output count, since a plug-in with one main input and one output is run once per
        // channel.
        stage.channels.emplace(inputChannels, sideChannels, plugin.numInputs(),
                               parseChannelList(*options.channels, inputChannels, sideChannels, plugin.numInputs()));
    } else {
        stage.channels.emplace(inputChannels, plugin.numInputs(), plugin.numOutputs(), options.mix, sideChannels);
    }
    // Starts at 1 because the first instance is loaded already: a mono plug-in on a stereo file
    // needs two, so one more is loaded.
    for (int k = 1; k < stage.channels->instances(); ++k)
        stage.instances.push_back(host::Plugin::load(stage.file.string()));
    for (const auto& each : stage.instances)
        preparePlugin(*each, sampleRate, render.blockFrames, options.program, parameters);
    // Asked once the plug-in runs at the file's rate with its settings.
    if (render.tailSeconds) {
        // The silence fed to the first plug-in flows on through the others, so they get no tail of
        // their own: --tail 2 on a chain of three adds 2 s, not 6.
        stage.tail = TailRule::fixed(first ? *render.tailSeconds : 0.0, sampleRate);
    } else {
        stage.tail = TailRule::untilSilent(plugin.uniqueId(), sampleRate, render.silenceWindowSeconds,
                                           plugin.dispatch(host::effGetTailSize));
    }
    // Two instances of a plug-in with one output give 2 channels.
    stage.outputChannels = plugin.numOutputs() * stage.channels->instances();
    return stage;
}

// Plug-ins, routing and output format are settled before the output file is created, so an error
// in any of them comes before there is anything to write. The audio then runs in a single
// renderChain call, and the output is committed only after the input's length has been checked.
int runRender(const RenderOptions& options) {
    SoundFileReader input(options.input);
    std::vector<StageOptions> chain{options.first};
    chain.insert(chain.end(), options.then.begin(), options.then.end());
    std::vector<LoadedStage> loaded;
    int channels = input.channels();
    for (const StageOptions& each : chain) {
        // loaded.empty() is evaluated before push_back adds the stage, so it is true for the first
        // plug-in only, the one that receives --tail. Each stage is loaded with the channel count
        // that the one before puts out.
        loaded.push_back(loadStage(each, channels, input.sampleRate(), options, loaded.empty()));
        channels = loaded.back().outputChannels;
    }
    const int outputChannels = channels;
    // The bound grows through each tail in chain order. When the input's length is unknown it
    // stays empty, and fitOutputLength gets no length to work with.
    std::optional<std::int64_t> longestOutput = longestInputOf(input, options.input);
    for (const LoadedStage& stage : loaded) {
        if (longestOutput) longestOutput = stage.tail->longestOutput(*longestOutput);
    }
    std::optional<SizedFormat> format;
    if (!options.null) {
        // Asked here so that an existing output is refused before the render rather than after it.
        refuseExistingOutput(options.output, options.overwrite);
        format = fitOutputLength(
            chooseOutputFormat(options.output, input.format(), options.format, outputChannels, input.sampleRate()),
            outputChannels, longestOutput);
    }
    // Armed after the plug-ins are loaded and prepared, so that time does not count towards the
    // limit. A watchdog time of 0 leaves the watchdog unarmed.
    if (options.timeoutSeconds) armTimeout(*options.timeoutSeconds);
    if (options.watchdogSeconds > 0.0) armWatchdog(options.watchdogSeconds);
    // Where the audio goes: the output file, or nowhere with --null.
    std::unique_ptr<OutputFile> file;
    NullSink nowhere;
    // No format means --null: file stays empty, and the later tests of file depend on that.
    if (format) {
        file = std::make_unique<OutputFile>(options.output, format->format, outputChannels, input.sampleRate(),
                                            options.overwrite, ditherFor(format->format, options),
                                            format->plainWhenSmall);
        if (!format->notice.empty()) std::fprintf(stderr, "opfx: note: %s\n", format->notice.c_str());
        file->setTags(input.tags());
    }
    // The cast gives both branches the type of their common base; the conditional would not
    // compile with two unrelated classes.
    AudioSink& output = file ? static_cast<AudioSink&>(*file) : nowhere;
    std::vector<RenderStage> stages;
    for (const LoadedStage& stage : loaded) {
        if (const std::string& notice = stage.channels->notice(); !notice.empty()) {
            // The plug-in is named only in a chain, where the note could otherwise belong to any
            // of several.
            const std::string who = loaded.size() > 1 ? stage.file.stem().string() + ": " : "";
            std::fprintf(stderr, "opfx: note: %s%s\n", who.c_str(), notice.c_str());
        }
        // These pointers, and the side-chain's below, refer to objects that loaded owns, so loaded
        // must not be changed or cleared before renderChain has returned.
        std::vector<host::Plugin*> instances;
        for (const auto& each : stage.instances) instances.push_back(each.get());
        stages.push_back({instances, stage.call, *stage.tail, *stage.channels, stage.sidechain.get()});
    }
    std::string name = loaded.front().file.stem().string();
    // A chain of three that starts with echo is labelled "echo +2".
    if (loaded.size() > 1) name += " +" + std::to_string(loaded.size() - 1);
    const auto progress = progressFor(name, options.quiet);
    // The two keep options are turned round here: unless they are given, latency is compensated
    // and denormals are flushed. The progress pointer is null when there is nothing to report to.
    const RenderReport report = renderChain(
        stages, input, output, {options.blockFrames, !options.keepLatency, !options.keepDenormals}, progress.get());
    for (const LoadedStage& stage : loaded) {
        for (const auto& each : stage.instances) each->suspend();
    }
    // Comes before commit, so that with --strict a short input throws while the output has not yet
    // been committed.
    checkLength(input, options.strict);
    if (file) file->commit();

    if (!options.quiet) {
        // Standard output may be carrying the audio.
        FILE* summary = isStandardStream(options.output) ? stderr : stdout;
        // With --null no samples are converted for a file, so the summary gets no count at all
        // rather than a count of 0.
        const std::optional<std::int64_t> clipped = file ? file->clipped() : std::nullopt;
        if (options.json) {
            printJson(summary, summaryJson(report, clipped));
        } else {
            for (const auto& line : summaryLines(report, clipped)) std::fprintf(summary, "%s\n", line.c_str());
        }
    }
    // Outside the test for quiet, so this warning appears even when the summary does not. The exit
    // status is still success.
    if (outputBroken(report)) {
        std::fprintf(stderr, "opfx: warning: the plug-in gave %lld NaN and %lld infinite samples\n",
                     static_cast<long long>(nansIn(report.output)),
                     static_cast<long long>(infinitiesIn(report.output)));
    }
    return exitSuccess;
}

}  // namespace

// Runs on the raw arguments before CLI11 sees them, because chained plug-ins repeat option names
// such as --param that would otherwise all go to the first one. After "render a in out", the words
// "--then b --mix --then c" become the two lists "b --mix" and "c", and args keeps what stood
// before them. For any other command args stays as it is and the chain is empty.
RenderChain takeChain(std::vector<char*>& args, const char* command) {
    RenderChain chain;
    if (args.size() < 2 || std::strcmp(args[1], command) != 0) return chain;
    const auto first =
        std::find_if(args.begin(), args.end(), [](const char* word) { return std::strcmp(word, kThen) == 0; });
    for (auto word = first; word != args.end(); ++word) {
        // The loop starts at a --then, so a list exists before back() is first used. Without any
        // --then the loop does not run and nothing is erased.
        if (std::strcmp(*word, kThen) == 0) chain.emplace_back();
        else chain.back().emplace_back(*word);
    }
    args.erase(first, args.end());
    return chain;
}

void addRenderCommand(CLI::App& app, CommandRun& selected, const RenderChain& chain) {
    // Shared because the parser's callbacks and the stored run use the options after this function
    // has returned.
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand("render", "Process an audio file through a plug-in, or a chain of them");
    command->footer(std::string(kRenderFooter) + kSummaryJsonShape);
    command->add_option("PLUGIN", options->first.plugin, "Plug-in file or name")->required();
    command->add_option("IN", options->input, "Input audio file (WAV, AIFF, FLAC...), - for standard input")->required();
    // Not marked as required, since --null takes no OUT; the callback below checks the two
    // together.
    command->add_option("OUT", options->output, "Output audio file, - for standard output (none with --null)");
    command->add_flag("--null,-n", options->null, "Process and report, writing no output");
    addStageOptions(*command, options->first);
    // Taken off the command line before it is parsed (takeChain); listed
    // here for the help, the manual page and the completion.
    command
        ->add_option_function<std::string>(
            kThen, [](const std::string&) {},
            "Chain PLUGIN after the plug-in before it; the options that follow, up to the next --then, are its own")
        ->type_name("PLUGIN");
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
    command->add_flag("--no-latency-compensation", options->keepLatency,
                      "Keep the plug-in's latency instead of dropping that many leading frames");
    // The check admits only tpdf and none, so the function needs to recognise just one of them.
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
    command->add_flag("--json", options->json, "The summary as a JSON document (shape below)");
    // Runs once the options are parsed, which is why rules that span several of them are checked
    // here. The chain is captured by value, but selected by reference, so selected must outlive
    // the parsing.
    command->callback([&selected, options, chain] {
        // Exactly one of the two must be given: --null together with an OUT and neither of them
        // both end here.
        if (options->null != options->output.empty()) {
            throw CLI::ValidationError("OUT", options->null ? "--null writes no output: give no OUT"
                                                            : "give OUT, or --null to write no output");
        }
        // A NaN can pass a range check built on comparisons, because each comparison with it is
        // false.
        if (options->tailSeconds && !std::isfinite(*options->tailSeconds)) {
            throw CLI::ValidationError("--tail", "the tail must be a number of seconds");
        }
        // Written as a negated comparison so that a NaN, which is not below anything, is refused
        // too.
        if (options->timeoutSeconds && !(*options->timeoutSeconds < 1e6)) {
            throw CLI::ValidationError("--timeout", "the timeout must be a number of seconds below 1000000");
        }
        // Parsed inside the callback, so that errors in a chained plug-in's options leave through
        // the same CLI11 parse as those of the command itself.
        for (const auto& words : chain) options->then.push_back(parseStage(words));
        // Only stores the render; whoever holds selected starts it after parsing.
        selected = [options] { return runRender(*options); };
    });
}

}  // namespace opfx
