// Bad numbers through every plug-in, and the way back. At every sample rate
// (1 Hz to 1411.2 kHz) each factory program must give finite output no louder
// than +40 dBFS from -6 dBFS noise, and every parameter at 0 and at 1 finite
// output. From 6 kHz up, two kinds of poison follow, each with the host's ways
// back once it has stopped (recovery_ladder.h):
//   - one input block holding a NaN, a +Inf and a -Inf sample among the noise;
//   - each parameter in turn set to -1, 2, NaN, +Inf, -Inf, 1e30 and -1e30, for
//     two blocks, and then back to the value it had.
// A plug-in fails when its output is still not normal (finite, at most +40 dBFS)
// after suspend, resume and a program change; needing suspend and resume or a
// program change is a warning; non-finite or very loud output while a bad value
// is set, or getParameter answering it back, is a note.
// Each plug-in runs in a child process of its own, so a crash or a sanitizer
// report is reported as that plug-in's.
//
//   opfx_poison_check [--hold-seconds S] [--brief] [--time-limit S] [plug-in files or folders...]
//
// --hold-seconds is how long output must stay normal after each way back
// (default 0.05 s, at least 4 blocks of 512 frames); --brief leaves the notes
// out of the report and only counts them; --time-limit bounds each plug-in
// (default 900 s).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/audio_probe.h"
#include "fuzz/finding_report.h"
#include "fuzz/isolated_run.h"
#include "fuzz/plugin_folder.h"
#include "fuzz/probed_instance.h"
#include "fuzz/recovery_ladder.h"
#include "fuzz/report_text.h"
#include "host/lib/plugin.h"

namespace {

using robustness::FindingReport;
using robustness::ProbedInstance;
using robustness::Recovery;
using robustness::Severity;

constexpr float kRates[] = {1.0f, 1000.0f, 6000.0f, 44100.0f, 352800.0f, 1411200.0f};
constexpr float kPoisonFromRate = 6000.0f;  // below it, only the settings' checks
constexpr int kWhileSetBlocks = 2;
constexpr int kMaxHoldBlocks = 20000;

struct HostileValue {
    float value;
    const char* text;
};
constexpr HostileValue kHostileValues[] = {
    {-1.0f, "-1"},
    {2.0f, "2"},
    {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    {std::numeric_limits<float>::infinity(), "+Inf"},
    {-std::numeric_limits<float>::infinity(), "-Inf"},
    {1e30f, "1e30"},
    {-1e30f, "-1e30"},
};

struct Settings {
    double holdSeconds = 0.05;
    double timeLimit = 900.0;
    bool notes = true;
    std::vector<std::string> places;
};

std::string loudness(float peak) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.1f dBFS", robustness::decibels(peak));
    return text;
}

int holdBlocksAt(float rate, double seconds) {
    const double blocks = std::ceil(seconds * static_cast<double>(rate) / ProbedInstance::kFrames);
    return static_cast<int>(std::clamp(blocks, 4.0, static_cast<double>(kMaxHoldBlocks)));
}

// Every factory program, then every parameter at 0 and at 1, with clean input.
void checkSettings(ProbedInstance& probe, FindingReport& report, int holdBlocks) {
    const std::string rate = robustness::rateText(probe.rate());
    const std::int32_t programs = std::max(probe.plugin().numPrograms(), 1);
    for (std::int32_t p = 0; p < programs; ++p) {
        host::Plugin& plugin = probe.plugin();
        if (plugin.numPrograms() > 0) plugin.setProgram(p);
        const std::string subject = "program " + std::to_string(p) + " \"" + robustness::trimmed(plugin.programName()) + "\"";
        const robustness::RunLevel level = probe.run(holdBlocks);
        report.countCase();
        if (!level.allFinite) report.add(Severity::failure, subject, "output not finite from clean input", "", rate);
        else if (!level.allNormal)
            report.add(Severity::failure, subject, "output peaks at " + loudness(level.peak) + " from -6 dBFS noise", "", rate);
        if (!level.allNormal) probe.renew();
    }
    for (const float value : {0.0f, 1.0f}) {
        probe.renew();
        host::Plugin& plugin = probe.plugin();
        for (std::int32_t i = 0; i < plugin.numParams(); ++i) plugin.setParameter(i, value);
        const std::string subject = std::string("every parameter at ") + (value == 0.0f ? "0" : "1");
        const robustness::RunLevel level = probe.run(holdBlocks);
        report.countCase();
        if (!level.allFinite) report.add(Severity::failure, subject, "output not finite from clean input", "", rate);
        else if (!level.allNormal)
            report.add(Severity::note, subject, "output above +40 dBFS from -6 dBFS noise", "", rate);
    }
    probe.renew();
}

// Files one poison case under what happened while it lasted and how the output came back.
void fileCase(FindingReport& report, Recovery recovery, const std::string& subject, std::string what,
              const std::string& value, const std::string& rate) {
    report.countCase();
    Severity severity = Severity::note;
    if (!robustness::recovered(recovery)) severity = Severity::failure;
    else if (recovery != Recovery::byItself) severity = Severity::warning;
    if (recovery != Recovery::byItself) what += (what.empty() ? "" : "; ") + std::string(robustness::describe(recovery));
    if (!what.empty()) report.add(severity, subject, what, value, rate);
}

void checkPoisonedSamples(ProbedInstance& probe, FindingReport& report, int holdBlocks) {
    probe.renew();
    probe.run(kWhileSetBlocks);
    probe.runPoisoned();
    const Recovery recovery = robustness::recover(probe, holdBlocks);
    fileCase(report, recovery, "one input block with a NaN, a +Inf and a -Inf sample", "", "",
             robustness::rateText(probe.rate()));
}

// Each parameter on a new instance, so that what one parameter leaves behind
// is not counted against the next.
void checkHostileValues(ProbedInstance& probe, FindingReport& report, int holdBlocks) {
    const std::string rate = robustness::rateText(probe.rate());
    const std::int32_t params = probe.plugin().numParams();
    for (std::int32_t i = 0; i < params; ++i) {
        probe.renew();
        const std::string subject =
            "parameter " + std::to_string(i) + " \"" + robustness::trimmed(probe.plugin().parameterName(i)) + "\"";
        for (const HostileValue& hostile : kHostileValues) {
            host::Plugin& plugin = probe.plugin();
            const float before = plugin.parameter(i);
            plugin.setParameter(i, hostile.value);
            const float readBack = plugin.parameter(i);
            const robustness::RunLevel whileSet = probe.run(kWhileSetBlocks);
            plugin.setParameter(i, before);
            const Recovery recovery = robustness::recover(probe, holdBlocks);

            std::string what;
            const auto add = [&](const std::string& part) { what += (what.empty() ? "" : "; ") + part; };
            if (!std::isfinite(readBack)) add("getParameter answers a non-finite value");
            else if (readBack < 0.0f || readBack > 1.0f) add("getParameter answers a value outside 0..1");
            if (!whileSet.allFinite) add("output not finite while set");
            else if (!whileSet.allNormal) add("output above +40 dBFS while set");
            fileCase(report, recovery, subject, what, hostile.text, rate);
            if (!robustness::recovered(recovery)) probe.renew();
        }
    }
}

bool checkPlugin(const robustness::PluginFile& file, const Settings& settings) {
    const auto library = host::PluginLibrary::open(file.path);
    FindingReport report;
    for (const float rate : kRates) {
        ProbedInstance probe(library, rate);
        const int holdBlocks = holdBlocksAt(rate, settings.holdSeconds);
        checkSettings(probe, report, std::max(holdBlocks, 8));
        if (rate < kPoisonFromRate) continue;
        checkPoisonedSamples(probe, report, holdBlocks);
        checkHostileValues(probe, report, holdBlocks);
    }
    report.print(settings.notes);
    std::printf("  %s: %d cases: %d failed, %d recovered only with the host's help, %d notes\n", file.name.c_str(),
                report.caseCount(), report.count(Severity::failure), report.count(Severity::warning),
                report.count(Severity::note));
    return report.count(Severity::failure) == 0;
}

Settings parse(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto number = [&] {
            if (i + 1 >= argc) throw std::runtime_error(argument + " needs a number");
            return std::atof(argv[++i]);
        };
        if (argument == "--hold-seconds") settings.holdSeconds = std::clamp(number(), 0.0, 10.0);
        else if (argument == "--time-limit") settings.timeLimit = std::max(1.0, number());
        else if (argument == "--brief") settings.notes = false;
        else settings.places.push_back(argument);
    }
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Settings settings = parse(argc, argv);
        const auto files = robustness::findPlugins(settings.places, OPFX_PLUGIN_DIR);
        if (files.empty()) throw std::runtime_error("no plug-ins found");
        return robustness::checkEachIsolated("opfx-poison", files, settings.timeLimit,
                                             [&](const robustness::PluginFile& file) { return checkPlugin(file, settings); });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "opfx-poison: %s\n", error.what());
        return 2;
    }
}
