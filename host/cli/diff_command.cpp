// diff A B: compares two audio files sample by sample; exit status 0 when they
// agree within the tolerance, 3 when they do not.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "host/cli/option_checks.h"
#include "host/cli/audio_comparison.h"
#include "host/cli/command_error.h"
#include "host/cli/commands.h"
#include "host/cli/signal_stats.h"
#include "host/cli/sound_file_reader.h"

namespace opfx {
namespace {

struct DiffOptions {
    std::string a;
    std::string b;
    double tolerance = 0.0;
};

std::string levelText(double difference) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3g (%s dBFS)", difference, decibels(difference).c_str());
    return text;
}

int runDiff(const DiffOptions& options) {
    SoundFileReader a(options.a);
    SoundFileReader b(options.b);
    if (a.channels() != b.channels()) {
        std::printf("channels differ: %d and %d\n", a.channels(), b.channels());
        return exitDifferent;
    }
    const bool sameRate = a.sampleRate() == b.sampleRate();
    if (!sameRate) std::printf("sample rates differ: %d Hz and %d Hz\n", a.sampleRate(), b.sampleRate());

    const Comparison result = compareAudio(a, b, options.tolerance);
    const bool sameLength = result.framesA == result.framesB;
    if (sameLength) {
        std::printf("frames: %lld, channels: %d\n", static_cast<long long>(result.framesA), a.channels());
    } else {
        std::printf("lengths differ: %lld and %lld frames (compared the first %lld)\n",
                    static_cast<long long>(result.framesA), static_cast<long long>(result.framesB),
                    static_cast<long long>(std::min(result.framesA, result.framesB)));
    }
    std::printf("peak difference: %s", levelText(result.peakDifference).c_str());
    if (result.peakFrame >= 0) {
        std::printf(" at frame %lld, channel %d", static_cast<long long>(result.peakFrame), result.peakChannel + 1);
    }
    std::printf("\nRMS difference: %s\n", levelText(result.rmsDifference).c_str());
    if (result.firstDifferingFrame) {
        std::printf("first frame differing by more than %g: %lld\n", options.tolerance,
                    static_cast<long long>(*result.firstDifferingFrame));
    }
    const bool within = sameRate && sameLength && !result.firstDifferingFrame;
    std::printf("%s\n", within ? "within tolerance" : "the files differ");
    return within ? exitSuccess : exitDifferent;
}

}  // namespace

void addDiffCommand(CLI::App& app, CommandRun& selected) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App* command = app.add_subcommand("diff", "Compare two audio files sample by sample");
    command->footer(
        "Exit status 0 when both files have the same channels, rate and length and no\n"
        "sample differs by more than the tolerance; 3 when they differ; 1 or 2 as for\n"
        "every command (see opfx --help).");
    command->add_option("A", options->a, "First audio file")->required();
    command->add_option("B", options->b, "Second audio file")->required();
    command->add_option("--tolerance", options->tolerance, "Largest difference of a sample taken as equal (default 0)")
        ->check(numberFromZero("the tolerance"));
    command->callback([&selected, options] { selected = [options] { return runDiff(*options); }; });
}

}  // namespace opfx
