/*
 * Gathers finished benchmark runs by name and lays them out as a Markdown table with a group of
 * rows for each plug-in. The reporter fills its map while the benchmarks run, and writeTable reads
 * it afterwards. Names are the only link between the two: writeTable rebuilds strings such as
 * "gain/process/default/512" and looks them up, so a renamed benchmark must be renamed here too. A
 * missing result counts as 0 all the way through and ends up as a dash.
 */
#include "bench/bench_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "catalogue/catalogue.h"

namespace bench {
namespace {

// The per-frame goal of a heavy setting on one core at 44.1 kHz in 512-frame
// blocks, from the catalogue; 0 for none.
double goalNanoseconds(const std::string& plugin, const std::string& setting) {
    const catalogue::Entry* entry = catalogue::byDeliverable(plugin);
    if (!entry) return 0.0;
    for (const catalogue::HeavySetting& heavy : entry->heavy)
        if (heavy.label == setting) return heavy.goalNanoseconds;
    return 0.0;
}

const Result* find(const std::map<std::string, Result>& results, const std::string& name) {
    const auto found = results.find(name);
    return found == results.end() ? nullptr : &found->second;
}

double counter(const Result* result, const char* name) {
    if (!result) return 0.0;
    const auto found = result->counters.find(name);
    return found == result->counters.end() ? 0.0 : found->second;
}

double nsPerFrame(const std::map<std::string, Result>& results, const std::string& name) {
    // The counter holds seconds per frame: 2.5e-8 becomes 25 ns.
    return counter(find(results, name), "s_per_frame") * 1e9;
}

std::string format(const char* pattern, double value) {
    // Zero stands for "not measured" in every lookup above, so it must not be printed as a figure.
    if (value <= 0.0) return "–";
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Reading stops at the first pair that does not parse. A file that cannot be opened gives an empty
// map, and a repeated name keeps its last ratio.
std::map<std::string, double> readSoxRatios(const std::string& path) {
    std::map<std::string, double> ratios;
    std::ifstream in(path);
    std::string name;
    double ratio = 0.0;
    while (in >> name >> ratio) ratios[name] = ratio;
    return ratios;
}

}  // namespace

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    // The base class still prints the console output, which this override would otherwise
    // suppress.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregates such as the mean over repetitions are left out, as are failed runs.
        // Repetitions share a name, so the last one stays.
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        Result& result = collected[run.benchmark_name()];
        // The adjusted time is per iteration in the run's own unit, and the multiplier is that
        // unit's count per second: 2.5 µs gives 2.5 * 1e9 / 1e6 = 2500 ns.
        result.nanosecondsPerIteration = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const auto& [name, value] : run.counters) result.counters[name] = value.value;
    }
}

void writeTable(const std::map<std::string, Result>& results, const std::string& soxPath, const std::string& tablePath) {
    std::set<std::string> plugins;
    // The plug-in is the part before the first slash; the set removes repeats and sorts the rows.
    for (const auto& [name, result] : results) plugins.insert(name.substr(0, name.find('/')));
    const std::map<std::string, double> sox = readSoxRatios(soxPath);

    std::ostringstream table;
    table << "| plug-in | setting | ns/frame, blocks 64 / 512 / 4096 | goal | × real time | silence ÷ sound "
             "| KiB per instance, 44.1 / 192 kHz | ns/frame per instance, 1 / 8 instances, a thread each | 8 ÷ 1 "
             "| parameter change | program change | whole file ÷ sox |\n"
          << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const std::string& plugin : plugins) {
        // "default" goes first because the first row also carries the figures that belong to the
        // plug-in as a whole.
        std::vector<std::string> settings = {"default"};
        for (const auto& [name, result] : results) {
            const std::string prefix = plugin + "/process/";
            if (name.rfind(prefix, 0) != 0) continue;
            // The label lies between the prefix and the last slash. In "gain/process/heavy/512"
            // the prefix takes 13 characters and the last slash is at 18, which leaves 5: "heavy".
            const std::string label = name.substr(prefix.size(), name.rfind('/') - prefix.size());
            // The same label turns up once per block size, so it is added only the first time.
            if (label != "default" && std::find(settings.begin(), settings.end(), label) == settings.end())
                settings.push_back(label);
        }
        bool first = true;
        for (const std::string& setting : settings) {
            const std::string base = plugin + "/process/" + setting + "/";
            const double at512 = nsPerFrame(results, base + "512");
            const double target = goalNanoseconds(plugin, setting);
            std::string goal = "";
            // Hitting the goal exactly counts as met; without a goal the cell stays empty.
            if (target > 0.0) goal = format("≤ %.0f ", target) + (at512 <= target ? "met" : "**over**");
            table << "| " << (first ? plugin : "") << " | " << setting << " | "
                  << format("%.1f", nsPerFrame(results, base + "64")) << " / " << format("%.1f", at512) << " / "
                  << format("%.1f", nsPerFrame(results, base + "4096")) << " | " << goal << " | "
                  << format("%.0f", counter(find(results, base + "512"), "x_realtime")) << " | ";
            if (first) {
                const double silent = nsPerFrame(results, plugin + "/silence");
                const double sound = nsPerFrame(results, plugin + "/process/default/512");
                const Result* parameter = find(results, plugin + "/parameter");
                const Result* program = find(results, plugin + "/program");
                const auto ratio = sox.find(plugin);
                const Result* create = find(results, plugin + "/create");
                // The benchmark library appends "/real_time" and "/threads:N" to names registered
                // with real time and thread counts, so the lookup has to spell them out.
                const double alone = nsPerFrame(results, plugin + "/instances/512/real_time/threads:1");
                const double eight = nsPerFrame(results, plugin + "/instances/512/real_time/threads:8");
                // Both quotients are guarded against a missing divisor and then show a dash. With
                // 20 ns alone and 30 ns at eight threads, 8 ÷ 1 reads 1.50; perfect scaling would
                // read 1.00.
                table << format("%.2f", sound > 0 ? silent / sound : 0.0) << " | "
                      << format("%.1f", counter(create, "bytes_44100") / 1024.0) << " / "
                      << format("%.1f", counter(create, "bytes_192000") / 1024.0) << " | " << format("%.1f", alone)
                      << " / " << format("%.1f", eight) << " | " << format("%.2f", alone > 0 ? eight / alone : 0.0)
                      << " | "
                      << format("%.0f ns", parameter ? parameter->nanosecondsPerIteration : 0.0) << " | "
                      << format("%.1f µs", program ? program->nanosecondsPerIteration / 1000.0 : 0.0) << " | "
                      << (ratio == sox.end() ? "–" : format("%.2f", ratio->second)) << " |\n";
            } else {
                // Seven empty cells keep this row at the header's twelve columns.
                table << " | | | | | | |\n";
            }
            first = false;
        }
    }
    if (const auto pass = sox.find("passthrough"); pass != sox.end())
        table << "\nFile cost alone (do-nothing plug-in ÷ plain sox copy): " << format("%.2f", pass->second) << "\n";

    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(tablePath) << table.str();
    std::cout << "\n" << table.str();
}

}  // namespace bench
