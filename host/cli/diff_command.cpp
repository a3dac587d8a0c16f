// diff A B: compares two audio files sample by sample; exit status 0 when they
// agree within the tolerance, 3 when they do not.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "host/cli/option_checks.h"
#include "host/cli/audio_comparison.h"
#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/json_output.h"
#include "host/cli/signal_stats.h"
#include "host/cli/sound_file_reader.h"

namespace opfx {
namespace {

struct DiffOptions {
    std::string a;
    std::string b;
    double tolerance = 0.0;
    bool json = false;
};

// What was found, before it is told in text or in JSON. Without the same
// channels no samples are compared.
struct DiffFindings {
    int channelsA = 0;
    int channelsB = 0;
    int rateA = 0;
    int rateB = 0;
    // Empty exactly when the channel counts differ, as runDiff fills it only for equal counts.
    std::optional<Comparison> samples;

    // The test of samples comes first because the later ones dereference it. Rate and length count
    // as much as the samples: 44100 Hz against 48000 Hz is a difference even when every sample
    // agrees.
    bool within() const {
        return samples && rateA == rateB && samples->framesA == samples->framesB && !samples->firstDifferingFrame;
    }
};

// Three significant digits are kept, so 0.001234 reads 0.00123; snprintf cuts anything beyond the
// buffer rather than overrunning it.
std::string levelText(double difference) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3g (%s dBFS)", difference, decibels(difference).c_str());
    return text;
}

void printText(const DiffFindings& found, double tolerance) {
    if (found.channelsA != found.channelsB) {
        std::printf("channels differ: %d and %d\n", found.channelsA, found.channelsB);
        // Must return here: samples is empty in this case and is dereferenced below.
        return;
    }
    if (found.rateA != found.rateB) std::printf("sample rates differ: %d Hz and %d Hz\n", found.rateA, found.rateB);
    const Comparison& result = *found.samples;
    if (result.framesA == result.framesB) {
        std::printf("frames: %lld, channels: %d\n", static_cast<long long>(result.framesA), found.channelsA);
    } else {
        std::printf("lengths differ: %lld and %lld frames (compared the first %lld)\n",
                    static_cast<long long>(result.framesA), static_cast<long long>(result.framesB),
                    static_cast<long long>(std::min(result.framesA, result.framesB)));
    }
    std::printf("peak difference: %s", levelText(result.peakDifference).c_str());
    // A negative peakFrame means there is no place to name. The channel is counted from 0 inside
    // and from 1 in both outputs, so 0 prints as 1.
    if (result.peakFrame >= 0) {
        std::printf(" at frame %lld, channel %d", static_cast<long long>(result.peakFrame), result.peakChannel + 1);
    }
    std::printf("\nRMS difference: %s\n", levelText(result.rmsDifference).c_str());
    if (result.firstDifferingFrame) {
        std::printf("first frame differing by more than %g: %lld\n", tolerance,
                    static_cast<long long>(*result.firstDifferingFrame));
    }
    std::printf("%s\n", found.within() ? "within tolerance" : "the files differ");
}

// The findings in the shape the footer gives.
nlohmann::ordered_json findingsJson(const DiffFindings& found, double tolerance) {
    // Braced pairs that start with a string become object members, while a pair of numbers stays
    // an array, so channels comes out as [2, 2] for two stereo files. The ordered type keeps the
    // keys in the order written here.
    nlohmann::ordered_json document{{"channels", {found.channelsA, found.channelsB}},
                            {"sample_rates", {found.rateA, found.rateB}},
                            {"tolerance", tolerance},
                            {"within_tolerance", found.within()},
                            {"comparison", nullptr}};
    // Leaves comparison as the null set above, which tells a reader of the JSON that no samples
    // were compared.
    if (!found.samples) return document;
    const Comparison& result = *found.samples;
    const bool located = result.peakFrame >= 0;
    // Replaces the null with the full object. In the conditional members one branch is wrapped as
    // a JSON value so that nullptr converts to the same type and becomes a JSON null.
    document["comparison"] = {
        {"frames", {result.framesA, result.framesB}},
        {"peak_difference", result.peakDifference},
        {"peak_difference_dbfs", decibelsJson(result.peakDifference)},
        {"peak_frame", located ? nlohmann::ordered_json(result.peakFrame) : nullptr},
        {"peak_channel", located ? nlohmann::ordered_json(result.peakChannel + 1) : nullptr},
        {"rms_difference", result.rmsDifference},
        {"rms_difference_dbfs", decibelsJson(result.rmsDifference)},
        {"first_differing_frame",
         result.firstDifferingFrame ? nlohmann::ordered_json(*result.firstDifferingFrame) : nullptr},
    };
    return document;
}

// Both output forms and the exit status come from the same findings, so they cannot disagree about
// the verdict.
int runDiff(const DiffOptions& options) {
    SoundFileReader a(options.a);
    SoundFileReader b(options.b);
    DiffFindings found{a.channels(), b.channels(), a.sampleRate(), b.sampleRate(), std::nullopt};
    // Differing rates do not stop the comparison; nothing is resampled here, and within() still
    // reports a difference afterwards.
    if (found.channelsA == found.channelsB) found.samples = compareAudio(a, b, options.tolerance);
    if (options.json) {
        printJson(stdout, findingsJson(found, options.tolerance));
    } else {
        printText(found, options.tolerance);
    }
    return found.within() ? exitSuccess : exitDifferent;
}

}  // namespace

void addDiffCommand(CLI::App& app, CommandRun& selected) {
    // Shared ownership keeps the options alive after this function returns: the parser writes into
    // them later through the references given to add_option and add_flag, and the callbacks hold
    // the pointer.
    auto options = std::make_shared<DiffOptions>();
    CLI::App* command = app.add_subcommand("diff", "Compare two audio files sample by sample");
    command->footer(
        "Exit status 0 when both files have the same channels, rate and length and no\n"
        "sample differs by more than the tolerance; 3 when they differ; 1 or 2 as for\n"
        "every command (see opfx --help).\n"
        "\n"
        "--json prints {\"channels\": [A, B], \"sample_rates\": [A, B], \"tolerance\",\n"
        "\"within_tolerance\", \"comparison\": null when the channels differ, else\n"
        "{\"frames\": [A, B], \"peak_difference\", \"peak_difference_dbfs\",\n"
        "\"peak_frame\", \"peak_channel\" (from 1), \"rms_difference\",\n"
        "\"rms_difference_dbfs\", \"first_differing_frame\"}}; dBFS are null for no\n"
        "difference, and so are the frame and channel when nothing differs.");
    command->add_option("A", options->a, "First audio file")->required();
    command->add_option("B", options->b, "Second audio file")->required();
    command->add_option("--tolerance", options->tolerance, "Largest difference of a sample taken as equal (default 0)")
        ->check(numberFromZero("the tolerance"));
    command->add_flag("--json", options->json, "The findings as a JSON document (shape below)");
    // Parsing only stores the run in selected; the files are opened when the caller invokes it. As
    // selected is captured by reference, it must outlive the parsing, while the stored run has its
    // own hold on the options.
    command->callback([&selected, options] { selected = [options] { return runDiff(*options); }; });
}

}  // namespace opfx
