// batch PLUGIN OUTDIR IN...: renders many files with the same settings, each
// by a render of its own in a child process, several at once. A file that
// fails, even by crashing the plug-in, is reported and the others go on.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "host/cli/batch_inputs.h"
#include "host/cli/batch_jobs.h"
#include "host/cli/batch_progress.h"
#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/json_output.h"
#include "host/cli/plugin_search.h"
#include "host/cli/signal_stats.h"
#include "host/cli/text_table.h"

namespace opfx {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// The JSON keys listed here are written out by hand and have to stay in step with batchJson, as
// the excluded options have to with kOwnOptions.
constexpr const char* kBatchFooter =
    "Takes every option of render (see opfx render --help) but --null, --quiet and\n"
    "--json, and gives each file the same settings, a chain (--then) too. A file\n"
    "named as IN is rendered into OUTDIR under its own name; a folder gives every\n"
    "audio file in it and its subfolders (by extension; hidden files and OUTDIR\n"
    "left out) at the same path under OUTDIR, whose folders are made as needed.\n"
    "An output has the extension of --format, else the input's when render writes\n"
    "that format (.wav, .aif, .aiff, .flac), else .wav. Existing outputs are\n"
    "refused unless --overwrite is given, and nothing is rendered then.\n"
    "\n"
    "Each file is rendered by a process of its own (one plug-in instance, or one\n"
    "per channel as render does), --jobs at a time, so a plug-in that crashes or\n"
    "hangs on one file (see --timeout, --watchdog) costs only that file, which\n"
    "leaves no output behind. Until the first file is being processed, files are\n"
    "started one at a time: a mistake on the command line that every file would\n"
    "repeat (an unknown parameter, say) then stops the batch with exit status 1.\n"
    "A progress line on standard error shows the whole batch; what a render says\n"
    "on standard error follows the file's name (a note that every file gives, once).\n"
    "The summary has one line per file and the totals.\n"
    "\n"
    "Exit status 0 when every file was rendered, 2 when any failed, 1 for a\n"
    "mistake on the command line.\n"
    "\n"
    "--json prints {\"plugin\", \"output_folder\", \"jobs\", \"files\": [{\"input\",\n"
    "\"output\", \"succeeded\", \"exit_status\" (null when a signal ended it),\n"
    "\"signal\" (else null), \"messages\": [lines], \"summary\": what render --json\n"
    "prints (see opfx render --help), or null}], \"succeeded\", \"failed\",\n"
    "\"not_run\", \"seconds\" (wall clock), \"audio_seconds\", \"times_real_time\"\n"
    "(audio over wall clock), \"peak_dbfs\" (of all outputs, null for silence),\n"
    "\"clipped\" (null when no output is of integers), \"over_full_scale\",\n"
    "\"nan\", \"infinite\"}.";

// Render options a batch does not pass on: the batch has its own, and the
// chain is taken off the command line before it is parsed.
const std::set<std::string> kOwnOptions{"help", "null", "quiet", "json", "then"};

// Ties an option of the batch command to the render option it stands for. The pointer belongs to
// the CLI app, which must live as long as the options are read, and it has results to give only
// after parsing.
struct PassedOption {
    CLI::Option* option;
    std::string name;  // as given to the render
    bool flag;
};

// Everything one batch needs, filled in by the parser and then read by checkRenderOptions and
// runBatch. Both build the render's command line from the same passed list, so what was checked is
// what the child processes get.
struct BatchOptions {
    std::string plugin;
    std::string outputFolder;
    std::vector<std::string> inputs;
    // hardware_concurrency may answer 0 when the number is unknown, hence the floor of one job.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool json = false;
    bool quiet = false;
    std::vector<PassedOption> passed;
    RenderChain chain;

    // The render options as given, in the render's own words.
    std::vector<std::string> renderArguments() const {
        std::vector<std::string> arguments;
        for (const PassedOption& each : passed) {
            // A flag is passed on once, however often it was given.
            if (each.flag) {
                if (each.option->count() > 0) arguments.push_back(each.name);
                continue;
            }
            // Joined with an equals sign, a value that starts with a dash, such as -6, cannot be
            // mistaken for an option. A repeated option is passed on once per value, in the order
            // given.
            for (const std::string& value : each.option->results()) arguments.push_back(each.name + "=" + value);
        }
        return arguments;
    }

    // Looks an option up by its long name with the dashes, as in "--format". Nothing means it was
    // not given, a flag that was given answers an empty string, and of several values the last one
    // counts.
    std::optional<std::string> given(const std::string& name) const {
        for (const PassedOption& each : passed) {
            if (each.name == name && each.option->count() > 0)
                return each.flag ? std::string() : each.option->results().back();
        }
        return std::nullopt;
    }
};

// Adds to the batch every option of the render, and remembers them.
void passRenderOptions(const CLI::App& render, CLI::App& batch, BatchOptions& options) {
    for (const CLI::Option* option : render.get_options()) {
        // Positionals are the batch's own business, and an option without a long name could not be
        // written as --name=value.
        if (option->get_positional() || option->get_lnames().empty()) continue;
        const std::string& longName = option->get_lnames().front();
        // The batch has already added some of these names itself, and CLI11 throws when a name is
        // added twice.
        if (kOwnOptions.count(longName)) continue;
        std::string names;
        for (const std::string& name : option->get_snames()) names += "-" + name + ",";
        for (const std::string& name : option->get_lnames()) names += "--" + name + ",";
        // Drops the trailing comma: a short name x and a long name extra make "-x,--extra,". There
        // is one to drop, since options without a long name were skipped above.
        names.pop_back();
        const bool flag = option->get_expected_max() == 0;
        // One value per occurrence keeps an option from swallowing the file names after it, while
        // TakeAll keeps the values of an option that is repeated. The values stay plain strings
        // here and the render's checks are not copied; checkRenderOptions applies those.
        CLI::Option* copy = flag ? batch.add_flag(names)
                                 : batch.add_option(names)
                                       ->expected(1)
                                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                                       ->type_name(option->get_type_name());
        copy->description(option->get_description())->group("Render options");
        options.passed.push_back({copy, "--" + longName, flag});
    }
}

// The chain as the render's command line gives it.
std::vector<std::string> chainArguments(const RenderChain& chain) {
    // Puts the separator before each stage, so two stages A and B become kThen, A, kThen, B. An
    // empty chain adds nothing to the command line.
    std::vector<std::string> arguments;
    for (const auto& stage : chain) {
        arguments.push_back(kThen);
        arguments.insert(arguments.end(), stage.begin(), stage.end());
    }
    return arguments;
}

// Lets the render's own parser judge the options once, before any file.
void checkRenderOptions(const BatchOptions& options) {
    // A throwaway parser with just the render command in it. Whatever the render's callback stores
    // in the unused variable is never run; the point is that parse throws on a mistake, which then
    // leaves through the batch's own parsing.
    CLI::App check;
    CommandRun unused;
    addRenderCommand(check, unused, options.chain);
    std::vector<std::string> arguments{"render"};
    const auto passed = options.renderArguments();
    arguments.insert(arguments.end(), passed.begin(), passed.end());
    // After the double dash, a plug-in name that starts with a dash is still read as a name.
    arguments.insert(arguments.end(), {"--", options.plugin, "in.wav", "out.wav"});
    // CLI11 takes a vector of arguments last one first.
    std::reverse(arguments.begin(), arguments.end());
    check.parse(arguments);
}

// What a render said on standard error, a line each, without our program's name.
std::vector<std::string> messagesOf(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        // "opfx: note: x" becomes "note: x". BatchReporter relies on this: it looks for "note: "
        // at the very start of a line and prints the program's name again itself.
        if (line.rfind("opfx: ", 0) == 0) line.erase(0, 6);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The render's JSON summary: the last document on its standard output, after
// anything the plug-in itself may have printed there.
json summaryOf(const std::string& out) {
    // The document is taken to start at the last line that holds nothing but an opening brace. For
    // "hi\n{\n" the match is at 2 and parsing starts at 3, past the newline; with no match, as
    // when the document opens the output, all of it is parsed.
    const std::size_t line = out.rfind("\n{\n");
    // With exceptions turned off, text that is not JSON gives a discarded value, which becomes
    // null so that one odd output cannot end the batch.
    json summary = json::parse(out.substr(line == std::string::npos ? 0 : line + 1), nullptr, false);
    return summary.is_discarded() ? json(nullptr) : summary;
}

// The order of the tests matters: a job that was not run has no result to describe, and one ended
// by a signal has no exit status of its own.
std::string whyFailed(const JobOutcome& outcome) {
    if (!outcome.run) return "not run";
    if (outcome.signal) return "ended by signal " + std::to_string(outcome.signal);
    return "failed, exit status " + std::to_string(outcome.exitStatus);
}

// Tells of each file as it finishes, above the progress line.
class BatchReporter : public JobObserver {
public:
    // Keeps a reference to the files, so the vector must outlive the reporter, and job numbers
    // passed to the observer calls must be indexes into it. The file sizes go to the progress
    // line.
    BatchReporter(const std::vector<BatchFile>& filesIn, bool quiet)
        : files(filesIn), progress(bytesOf(filesIn), !quiet) {}

    void started(std::size_t) override { progress.started(); }
    void progressed(std::size_t job, double fraction) override {
        // A render that reports progress has accepted its options, so from here on a usage error
        // belongs to its file alone and is shown like other failures.
        confirmed = true;
        progress.progressed(job, fraction);
    }
    void tick() override { progress.draw(); }

    void finished(std::size_t job, const JobOutcome& outcome) override {
        progress.finished(job, outcome.succeeded());
        // A file that succeeds without having reported progress confirms the options as well.
        confirmed = confirmed || outcome.succeeded();
        // The mistake that stops the batch is told once, by the batch.
        if (!confirmed && outcome.exitStatus == exitUsage) return;
        std::vector<std::string> shown;
        for (const std::string& line : messagesOf(outcome.err)) {
            const bool note = line.rfind("note: ", 0) == 0;
            // A note from a successful render is shown the first time only. The set is not touched
            // for a failed render, whose notes are shown whatever was said before and do not
            // silence later ones.
            if (outcome.succeeded() && note && !notesGiven.insert(line).second) continue;
            // Of a successful render's other lines just the warnings get through; a failed render
            // has all its lines shown.
            if (outcome.succeeded() && !note && line.find("warning: ") == std::string::npos) continue;
            shown.push_back(note ? line : files[job].input.string() + ": " + line);
        }
        // A render that died without a word, as a crash may leave it, still gets a line with the
        // reason.
        if (!outcome.succeeded() && shown.empty())
            shown.push_back(files[job].input.string() + ": " + whyFailed(outcome));
        if (shown.empty()) return;
        // The progress line shares standard error with the messages, so it has to go before they
        // are printed; the next draw brings it back.
        progress.erase();
        for (const std::string& line : shown) std::fprintf(stderr, "opfx: %s\n", line.c_str());
    }

    // To be called after the last job and before the summary, so that no progress line is left
    // standing in front of it.
    void end() { progress.erase(); }

private:
    static std::vector<std::uintmax_t> bytesOf(const std::vector<BatchFile>& files) {
        std::vector<std::uintmax_t> bytes;
        for (const BatchFile& file : files) bytes.push_back(file.bytes);
        return bytes;
    }

    const std::vector<BatchFile>& files;
    BatchProgress progress;
    std::set<std::string> notesGiven;
    bool confirmed = false;  // a file got as far as processing
};

// Looks at all outputs before refusing, so the message can give the number: with three existing it
// names the first "and 2 more".
void refuseExistingOutputs(const std::vector<BatchFile>& files) {
    std::vector<std::string> existing;
    for (const BatchFile& file : files) {
        std::error_code error;
        // symlink_status does not follow links, so a link whose target is gone counts as an
        // existing output too.
        if (fs::exists(fs::symlink_status(file.output, error))) existing.push_back(file.output.string());
    }
    if (existing.empty()) return;
    const std::string more = existing.size() > 1 ? " and " + std::to_string(existing.size() - 1) + " more" : "";
    throw usageError("output " + existing.front() + more + " exists; give --overwrite to replace");
}

void makeFolders(const std::vector<BatchFile>& files) {
    for (const BatchFile& file : files) {
        std::error_code error;
        // A folder that is already there is no error. A failure is turned into a processing error
        // that names the folder, and ends the batch before any render starts.
        fs::create_directories(file.output.parent_path(), error);
        if (error) throw processingError("cannot make folder " + file.output.parent_path().string() + ": " +
                                         error.message());
    }
}

// The totals of the summaries of the files rendered.
struct BatchTotals {
    std::size_t succeeded = 0;
    std::size_t failed = 0;
    std::size_t notRun = 0;
    double audioSeconds = 0.0;
    double peak = 0.0;
    // Stays empty until a summary brings a count, which keeps "no integer output" apart from
    // "nothing clipped".
    std::optional<std::int64_t> clipped;
    std::int64_t over = 0;
    std::int64_t nans = 0;
    std::int64_t infinities = 0;

    void add(const JobOutcome& outcome, const json& summary) {
        // Each outcome lands in exactly one of the three counts, so together they make up the
        // number of files.
        if (!outcome.run) ++notRun;
        else if (outcome.succeeded()) ++succeeded;
        else ++failed;
        // A file without a usable summary is counted above but adds no audio, so the totals below
        // cover just the renders that described themselves.
        if (!outcome.succeeded() || !summary.is_object()) return;
        audioSeconds += summary["seconds"].get<double>();
        const json& output = summary["output"];
        // Peaks are compared as linear values and turned into decibels at the end; silence stays
        // at 0.
        peak = std::max(peak, output["peak"].get<double>());
        over += output["over_full_scale"].get<std::int64_t>();
        nans += output["nan"].get<std::int64_t>();
        infinities += output["infinite"].get<std::int64_t>();
        // Summaries with null, 3 and 0 leave the total at 3; with null alone it stays empty.
        if (!summary["clipped"].is_null()) clipped = clipped.value_or(0) + summary["clipped"].get<std::int64_t>();
    }
};

// Text beyond 511 characters is cut off, so this is for numbers and short phrases; the callers add
// paths by joining strings. The values must match the format exactly, as for printf.
std::string formatted(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The files, outcomes and summaries run in parallel: entry k of each belongs to the same file.
void printText(const std::vector<BatchFile>& files, const std::vector<JobOutcome>& outcomes,
               const std::vector<json>& summaries, const BatchTotals& totals, double seconds, int jobs) {
    TextTable table({false, false, true, true});
    for (std::size_t k = 0; k < files.size(); ++k) {
        const json& summary = summaries[k];
        // Such a row has two cells, the file and the reason, because there is no length or peak to
        // show.
        if (!outcomes[k].succeeded() || !summary.is_object()) {
            table.add({files[k].input.string(), whyFailed(outcomes[k])});
            continue;
        }
        table.add({files[k].input.string(), "-> " + files[k].output.string(),
                   formatted("%.3f s", summary["seconds"].get<double>()),
                   "peak " + decibels(summary["output"]["peak"].get<double>()) + " dBFS"});
    }
    std::fputs(table.text().c_str(), stdout);
    // Of 10 files with 5 rendered, 2 failed and 3 not run, the line reads "rendered 5 of 10 files
    // (2 failed, 3 not run)"; the bracket is left out when both numbers are zero.
    const std::string notRun = totals.notRun ? formatted(", %zu not run", totals.notRun) : std::string();
    const std::string failed =
        totals.failed || totals.notRun ? formatted(" (%zu failed%s)", totals.failed, notRun.c_str()) : std::string();
    std::printf("rendered %zu of %zu files%s with %d jobs\n", totals.succeeded, files.size(), failed.c_str(), jobs);
    // 120 s of audio in 8 s gives "15.0"; a dash avoids dividing by an elapsed time of zero.
    const std::string speed = seconds > 0.0 ? formatted("%.1f", totals.audioSeconds / seconds) : std::string("-");
    std::printf("processed %.3f s of audio in %.3f s, %s times faster than real time\n", totals.audioSeconds, seconds,
                speed.c_str());
    const std::string clipped =
        totals.clipped ? formatted("samples clipped %lld, ", static_cast<long long>(*totals.clipped)) : std::string();
    std::printf("highest output peak %s dBFS; %sNaN %lld, infinite %lld\n", decibels(totals.peak).c_str(),
                clipped.c_str(), static_cast<long long>(totals.nans), static_cast<long long>(totals.infinities));
}

json batchJson(const BatchOptions& options, const fs::path& plugin, const std::vector<BatchFile>& files,
               const std::vector<JobOutcome>& outcomes, const std::vector<json>& summaries,
               const BatchTotals& totals, double seconds) {
    json entries = json::array();
    for (std::size_t k = 0; k < files.size(); ++k) {
        const JobOutcome& outcome = outcomes[k];
        // The status means something only for a process that ended by itself, so it is null both
        // for a file not run and for one ended by a signal.
        const bool exited = outcome.run && !outcome.signal;
        entries.push_back({{"input", files[k].input.string()},
                           {"output", files[k].output.string()},
                           {"succeeded", outcome.succeeded()},
                           {"exit_status", exited ? json(outcome.exitStatus) : json(nullptr)},
                           {"signal", outcome.signal ? json(outcome.signal) : json(nullptr)},
                           {"messages", messagesOf(outcome.err)},
                           {"summary", outcome.succeeded() ? summaries[k] : json(nullptr)}});
    }
    // The nested braces make an object of key and value pairs, and the ordered JSON type prints
    // them in the order written here.
    return {{"plugin", plugin.string()},
            {"output_folder", options.outputFolder},
            {"jobs", options.jobs},
            {"files", std::move(entries)},
            {"succeeded", totals.succeeded},
            {"failed", totals.failed},
            {"not_run", totals.notRun},
            {"seconds", seconds},
            {"audio_seconds", totals.audioSeconds},
            {"times_real_time", seconds > 0.0 ? json(totals.audioSeconds / seconds) : json(nullptr)},
            {"peak_dbfs", decibelsJson(totals.peak)},
            {"clipped", totals.clipped ? json(*totals.clipped) : json(nullptr)},
            {"over_full_scale", totals.over},
            {"nan", totals.nans},
            {"infinite", totals.infinities}};
}

int runBatch(const BatchOptions& options) {
    // Found once and made absolute, so all renders load the same file.
    const fs::path plugin = fs::absolute(findPlugin(options.plugin));
    const std::vector<BatchFile> files = batchFiles(options.inputs, options.outputFolder, options.given("--format"));
    if (files.empty()) throw usageError("no audio files to render in the inputs given");
    // The order matters: existing outputs are refused before any folder is made, so a refused
    // batch leaves the disk as it was.
    if (!options.given("--overwrite")) refuseExistingOutputs(files);
    makeFolders(files);

    std::vector<std::vector<std::string>> jobs;
    const std::vector<std::string> passed = options.renderArguments();
    for (const BatchFile& file : files) {
        std::vector<std::string> job{"render"};
        job.insert(job.end(), passed.begin(), passed.end());
        // --json makes the child print the summary that summaryOf reads back. The options come
        // before the double dash and the file names after it, and the chain goes last.
        job.insert(job.end(), {"--json", "--", plugin.string(), file.input.string(), file.output.string()});
        const auto chain = chainArguments(options.chain);
        job.insert(job.end(), chain.begin(), chain.end());
        jobs.push_back(std::move(job));
    }
    const auto start = std::chrono::steady_clock::now();
    BatchReporter reporter(files, options.quiet);
    const std::vector<JobOutcome> outcomes = runJobs(jobs, options.jobs, reporter);
    // The reporter is ended before anything below prints or throws, so the progress line is gone
    // by then.
    reporter.end();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // A mistake every file would repeat: no file got as far as processing, and the last one run
    // (the batch stopped there) was refused.
    const bool processed = std::any_of(outcomes.begin(), outcomes.end(), [](const JobOutcome& outcome) {
        return outcome.processing || outcome.succeeded();
    });
    // Searched from the back because files are started one at a time until one is confirmed: the
    // last one run is the one the batch stopped at.
    const auto last = std::find_if(outcomes.rbegin(), outcomes.rend(), [](const JobOutcome& o) { return o.run; });
    if (!processed && last != outcomes.rend() && last->exitStatus == exitUsage) {
        const auto messages = messagesOf(last->err);
        // BatchReporter kept quiet about this refusal, so the render's first message is told here
        // as the batch's own mistake.
        throw usageError(messages.empty() ? "the render refused the options" : messages.front());
    }

    std::vector<json> summaries;
    BatchTotals totals;
    for (const JobOutcome& outcome : outcomes) {
        // A failed job gets a null entry, which keeps the summaries lined up with the files.
        summaries.push_back(outcome.succeeded() ? summaryOf(outcome.out) : json(nullptr));
        totals.add(outcome, summaries.back());
    }
    if (options.json) {
        printJson(stdout, batchJson(options, plugin, files, outcomes, summaries, totals, seconds));
    } else if (!options.quiet) {
        // No more jobs than files can run at once, so 8 jobs for 3 files are reported as 3; the
        // JSON gives the number as set.
        printText(files, outcomes, summaries, totals, seconds, std::min<int>(options.jobs, static_cast<int>(files.size())));
    }
    // Files that were not run count against success just as failed ones do.
    return totals.succeeded == files.size() ? exitSuccess : exitFailure;
}

}  // namespace

// Registers the batch command on the app. Parsing checks the options and stores the work in the
// selected command; the rendering itself happens when the caller runs that.
void addBatchCommand(CLI::App& app, CommandRun& selected, const RenderChain& chain) {
    // The parser writes into these fields and the callbacks read them after this function has
    // returned, so they share ownership.
    auto options = std::make_shared<BatchOptions>();
    options->chain = chain;
    CLI::App* command = app.add_subcommand("batch", "Process many audio files through a plug-in, several at once");
    command->footer(kBatchFooter);
    command->add_option("PLUGIN", options->plugin, "Plug-in file or name")->required();
    command->add_option("OUTDIR", options->outputFolder, "Folder the outputs go to (made when missing)")->required();
    command->add_option("IN", options->inputs, "Input audio files and folders")->required();
    command->add_option("--jobs,-j", options->jobs, "Files rendered at once (default: the number of processors)")
        ->check(CLI::Range(1, 1024));
    command->add_flag("--json", options->json, "The summary as a JSON document (shape below)");
    command->add_flag("--quiet,-q", options->quiet, "No progress line and no summary");
    // The render command must have been added to the app before this, since CLI11 throws when
    // asked for a subcommand it does not have. The batch's own options come first, and
    // passRenderOptions leaves out the names they share.
    passRenderOptions(*app.get_subcommand("render"), *command, *options);
    command->callback([&selected, options] {
        if (std::find(options->inputs.begin(), options->inputs.end(), "-") != options->inputs.end())
            throw CLI::ValidationError("IN", "a batch reads files, not standard input");
        // Throws from within the parse, so a bad render option is reported before the plug-in is
        // looked for or a folder is made.
        checkRenderOptions(*options);
        // The stored function holds its own share of the options, which keeps them alive until it
        // has run.
        selected = [options] { return runBatch(*options); };
    });
}

}  // namespace opfx
