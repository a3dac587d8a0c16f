/*
 * Turns the report of a finished render into sentences for a reader and a JSON object for
 * programs. Both work out seconds from the frame counts and the sample rate, and take peaks and
 * sample counts from the report's per-channel statistics. Speed is measured against the time spent
 * inside the plug-ins, not the whole render. The count of clamped samples comes from the caller as
 * an optional, apart from the report, whose own counts are of float samples beyond full scale.
 */
#include "host/cli/render_summary.h"

#include <cmath>
#include <cstdio>

#include "host/cli/json_output.h"

namespace opfx {
namespace {

double secondsOf(std::int64_t frames, int sampleRate) { return static_cast<double>(frames) / sampleRate; }

// The values pass through C varargs, so each must match its format exactly: callers cast 64-bit
// counts to long long and pass strings as c_str(). Text beyond 255 characters is cut off.
std::string formatted(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Averages the channels' mean squares, not their RMS values, with equal weight for each channel:
// 0.3 and 0.4 give sqrt((0.09 + 0.16) / 2), about 0.354. No channels give 0.
double rmsOf(const SignalStats& stats) {
    double sum = 0.0;
    for (const auto& channel : stats) sum += channel.rms() * channel.rms();
    return stats.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(stats.size()));
}

nlohmann::ordered_json levelsJson(float peak, double rms, std::int64_t over, std::int64_t nans, std::int64_t infinities) {
    return {{"peak", peak},         {"peak_dbfs", decibelsJson(peak)}, {"rms", rms},
            {"rms_dbfs", decibelsJson(rms)}, {"over_full_scale", over},     {"nan", nans},
            {"infinite", infinities}};
}

nlohmann::ordered_json signalJson(const SignalStats& stats) {
    nlohmann::ordered_json all = levelsJson(peakOf(stats), rmsOf(stats), clippedIn(stats), nansIn(stats), infinitiesIn(stats));
    // Set to an array before the loop, so that a signal without channels gives [] and not a
    // missing key.
    all["channels"] = nlohmann::ordered_json::array();
    for (const auto& channel : stats) {
        all["channels"].push_back(
            levelsJson(channel.peak(), channel.rms(), channel.clipped(), channel.nans(), channel.infinities()));
    }
    return all;
}

}  // namespace

std::string speedText(const RenderReport& report) {
    const double audioSeconds = secondsOf(report.inputFrames + report.tailFrames, report.sampleRate);
    // Guards the division below; 10 s of input and 2 s of tail in 0.05 s of processing give
    // "240.0".
    if (!(report.pluginSeconds > 0.0)) return "-";
    return formatted("%.1f", audioSeconds / report.pluginSeconds);
}

bool outputBroken(const RenderReport& report) { return nansIn(report.output) > 0 || infinitiesIn(report.output) > 0; }

std::vector<std::string> summaryLines(const RenderReport& report, std::optional<std::int64_t> clipped) {
    const double inputSeconds = secondsOf(report.inputFrames, report.sampleRate);
    const double tailSeconds = secondsOf(report.tailFrames, report.sampleRate);
    // Carries its own trailing comma, so without a count the output line closes up to "dBFS; NaN
    // 0, infinite 0".
    const std::string clippedText =
        clipped ? formatted("samples clipped %lld, ", static_cast<long long>(*clipped)) : std::string();
    std::vector<std::string> lines{
        formatted("processed %.3f s of audio (%.3f s input + %.3f s tail), %s times faster than real time",
                  inputSeconds + tailSeconds, inputSeconds, tailSeconds, speedText(report).c_str()),
        formatted("output peak %s dBFS; %sNaN %lld, infinite %lld", decibels(peakOf(report.output)).c_str(),
                  clippedText.c_str(), static_cast<long long>(nansIn(report.output)),
                  static_cast<long long>(infinitiesIn(report.output))),
    };
    // The latency is the sum over the chain's stages; a sum of zero leaves the line out.
    if (report.latency != 0) {
        lines.push_back(formatted("plug-in latency %d samples, %s", static_cast<int>(report.latency),
                                  report.latencyCompensated ? "compensated" : "not compensated"));
    }
    return lines;
}

// Describes the keys that summaryJson and levelsJson write, so a change to either must be made
// here too.
const char* const kSummaryJsonShape =
    "\n\n"
    "--json prints the summary as {\"sample_rate\", \"input_frames\", \"tail_frames\",\n"
    "\"input_seconds\", \"tail_seconds\", \"seconds\", \"plugin_seconds\" (inside its\n"
    "processing calls), \"times_real_time\" (null when too quick to measure),\n"
    "\"latency\": {\"samples\", \"compensated\"}, \"clipped\" (samples clamped in an\n"
    "integer output, else null), \"input\" and \"output\": {\"peak\", \"peak_dbfs\",\n"
    "\"rms\", \"rms_dbfs\", \"over_full_scale\", \"nan\", \"infinite\", \"channels\": [the\n"
    "same for each channel]}}; dBFS are null for silence.";

nlohmann::ordered_json summaryJson(const RenderReport& report, std::optional<std::int64_t> clipped) {
    const double inputSeconds = secondsOf(report.inputFrames, report.sampleRate);
    const double tailSeconds = secondsOf(report.tailFrames, report.sampleRate);
    // JSON has no infinity, so a processing time of zero gives null instead of a quotient.
    const nlohmann::ordered_json speed =
        report.pluginSeconds > 0.0 ? nlohmann::ordered_json((inputSeconds + tailSeconds) / report.pluginSeconds) : nullptr;
    return {
        {"sample_rate", report.sampleRate},
        {"input_frames", report.inputFrames},
        {"tail_frames", report.tailFrames},
        {"input_seconds", inputSeconds},
        {"tail_seconds", tailSeconds},
        {"seconds", inputSeconds + tailSeconds},
        {"plugin_seconds", report.pluginSeconds},
        {"times_real_time", speed},
        {"latency", {{"samples", report.latency}, {"compensated", report.latencyCompensated}}},
        {"clipped", clipped ? nlohmann::ordered_json(*clipped) : nullptr},
        {"input", signalJson(report.input)},
        {"output", signalJson(report.output)},
    };
}

}  // namespace opfx
