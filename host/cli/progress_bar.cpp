#include "host/cli/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace opfx {
namespace {

constexpr int kBarWidth = 24;
constexpr int kMeterWidth = 10;
constexpr double kMeterFloorDb = -60.0;
constexpr double kRedrawSeconds = 0.1;
constexpr double kFirstDrawSeconds = 0.3;  // short renders show no bar

std::string minutesAndSeconds(double seconds) {
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string meter(float peak) {
    const double db = peak > 0.0f ? 20.0 * std::log10(peak) : kMeterFloorDb;
    const int lit = std::clamp(static_cast<int>(std::lround((1.0 - db / kMeterFloorDb) * kMeterWidth)), 0, kMeterWidth);
    return std::string(static_cast<std::size_t>(lit), '|') +
           std::string(static_cast<std::size_t>(kMeterWidth - lit), ' ');
}

// Columns of the terminal on standard error; 0 when it does not say.
std::size_t terminalColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

}  // namespace

ProgressBar::ProgressBar(std::string labelIn) : label(std::move(labelIn)) {}

void ProgressBar::update(const ProgressState& state) {
    heldPeak = std::max(heldPeak, state.blockPeak);
    if (state.elapsedSeconds < kFirstDrawSeconds) return;
    if (drawn && state.elapsedSeconds - lastDrawn < kRedrawSeconds) return;
    lastDrawn = state.elapsedSeconds;
    drawn = true;

    const int filled = static_cast<int>(state.inputFraction * kBarWidth);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    const std::string remaining =
        state.inTail ? "tail"
        : state.inputFraction > 0.0
            ? minutesAndSeconds(state.elapsedSeconds * (1.0 - state.inputFraction) / state.inputFraction) + " left"
            : "";
    char line[512];
    std::snprintf(line, sizeof line, "%s [%s] %3d%%  %s elapsed  %s  [%s]%s", label.c_str(), bar.c_str(),
                  static_cast<int>(state.inputFraction * 100.0), minutesAndSeconds(state.elapsedSeconds).c_str(),
                  remaining.c_str(), meter(heldPeak).c_str(), state.clipped ? " CLIP" : "");
    // A line as wide as the terminal would wrap, and each redraw would then start a new line.
    std::string shown = line;
    if (const std::size_t columns = terminalColumns(); columns > 0 && shown.size() >= columns) shown.resize(columns - 1);
    std::fprintf(stderr, "\r\033[K%s", shown.c_str());
    std::fflush(stderr);
    heldPeak = 0.0f;
}

void ProgressBar::finish() {
    if (drawn) std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

std::unique_ptr<RenderProgress> progressFor(const std::string& label, bool quiet) {
    if (quiet || !isatty(STDERR_FILENO)) return nullptr;
    return std::make_unique<ProgressBar>(label);
}

}  // namespace opfx
