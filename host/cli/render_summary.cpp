#include "host/cli/render_summary.h"

#include <cstdio>

namespace opfx {
namespace {

double secondsOf(std::int64_t frames, int sampleRate) { return static_cast<double>(frames) / sampleRate; }

std::string formatted(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

std::string speedText(const RenderReport& report) {
    const double audioSeconds = secondsOf(report.inputFrames + report.tailFrames, report.sampleRate);
    if (!(report.pluginSeconds > 0.0)) return "-";
    return formatted("%.1f", audioSeconds / report.pluginSeconds);
}

bool outputBroken(const RenderReport& report) { return nansIn(report.output) > 0 || infinitiesIn(report.output) > 0; }

std::vector<std::string> summaryLines(const RenderReport& report, std::optional<std::int64_t> clipped) {
    const double inputSeconds = secondsOf(report.inputFrames, report.sampleRate);
    const double tailSeconds = secondsOf(report.tailFrames, report.sampleRate);
    const std::string clippedText =
        clipped ? formatted("samples clipped %lld, ", static_cast<long long>(*clipped)) : std::string();
    std::vector<std::string> lines{
        formatted("processed %.3f s of audio (%.3f s input + %.3f s tail), %s times faster than real time",
                  inputSeconds + tailSeconds, inputSeconds, tailSeconds, speedText(report).c_str()),
        formatted("output peak %s dBFS; %sNaN %lld, infinite %lld", decibels(peakOf(report.output)).c_str(),
                  clippedText.c_str(), static_cast<long long>(nansIn(report.output)),
                  static_cast<long long>(infinitiesIn(report.output))),
    };
    if (report.latency != 0) {
        lines.push_back(formatted("plug-in latency %d samples, %s", static_cast<int>(report.latency),
                                  report.latencyCompensated ? "compensated" : "not compensated"));
    }
    return lines;
}

}  // namespace opfx
