/*
 * Reports how far a render has got, either as a bar on standard error or as lines of text for the
 * process that started it. progressFor picks the reporter: a usable descriptor in the environment
 * comes first, even with quiet set, then a terminal gets the bar, and otherwise the result is a
 * null pointer. Both reporters throttle themselves by comparing the elapsedSeconds they are handed
 * with those of their last output, so they read no clock.
 */
#include "host/cli/progress_bar.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace opfx {
namespace {

constexpr int kBarWidth = 24;
constexpr int kMeterWidth = 10;
constexpr double kMeterFloorDb = -60.0;
constexpr double kRedrawSeconds = 0.1;
constexpr double kFirstDrawSeconds = 0.3;  // short renders show no bar

// Linear in decibels: a peak of 0.5 is about -6.02 dB, so (1 - 0.1003) * 10 rounds to 9 bars. Zero
// goes to the floor because its logarithm is infinite, and the clamp holds peaks above 1.0 at ten.
std::string meter(float peak) {
    const double db = peak > 0.0f ? 20.0 * std::log10(peak) : kMeterFloorDb;
    const int lit = std::clamp(static_cast<int>(std::lround((1.0 - db / kMeterFloorDb) * kMeterWidth)), 0, kMeterWidth);
    return std::string(static_cast<std::size_t>(lit), '|') +
           std::string(static_cast<std::size_t>(kMeterWidth - lit), ' ');
}

// Progress for the batch that started this render, on the descriptor it gave.
class ProgressLines : public RenderProgress {
public:
    explicit ProgressLines(int descriptorIn) : descriptor(descriptorIn) {}
    ~ProgressLines() override { close(descriptor); }
    // A copy would close the same descriptor a second time.
    ProgressLines(const ProgressLines&) = delete;
    ProgressLines& operator=(const ProgressLines&) = delete;

    void update(const ProgressState& state) override {
        if (gone || (sent && state.elapsedSeconds - lastSent < kRedrawSeconds)) return;
        sent = true;
        lastSent = state.elapsedSeconds;
        char line[32];
        // The bound leaves a byte for the newline; half the input gives "0.5000". to_chars ignores
        // the locale, so the decimal point stays a point.
        char* end = std::to_chars(line, line + sizeof line - 1, state.inTail ? 1.0 : state.inputFraction,
                                  std::chars_format::fixed, 4)
                        .ptr;
        *end++ = '\n';
        // The batch reads as it goes; once it has gone, the render goes on without it.
        gone = write(descriptor, line, static_cast<std::size_t>(end - line)) < 0;
    }
    void finish() override {}

private:
    int descriptor;
    double lastSent = 0.0;
    bool sent = false;
    bool gone = false;
};

// The descriptor the batch gave, or -1; the variable is not passed on to the plug-in.
int batchDescriptor() {
    const char* text = std::getenv(kProgressDescriptorVariable);
    if (!text) return -1;
    char* end = nullptr;
    const long descriptor = std::strtol(text, &end, 10);
    unsetenv(kProgressDescriptorVariable);
    // The whole text must be a number above 2, so "7x" and the standard streams are refused.
    const bool valid = end != text && *end == '\0' && descriptor > STDERR_FILENO && descriptor < 1024;
    return valid && fcntl(static_cast<int>(descriptor), F_GETFD) != -1 ? static_cast<int>(descriptor) : -1;
}

}  // namespace

std::string minutesAndSeconds(double seconds) {
    // Rounding before the split makes 59.6 seconds 1:00 rather than 0:60.
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string barText(double fraction, int width) {
    // Truncated, so the last cell waits for the end: 0.99 * 24 is 23.76 and fills 23.
    const int filled = std::clamp(static_cast<int>(fraction * width), 0, width);
    return std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(width - filled), '.');
}

void drawStatusLine(std::string line) {
    // A line as wide as the terminal would wrap, and each redraw would then start a new line.
    winsize size{};
    const std::size_t columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    if (columns > 0 && line.size() >= columns) line.resize(columns - 1);
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
}

void eraseStatusLine() {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

ProgressBar::ProgressBar(std::string labelIn) : label(std::move(labelIn)) {}

void ProgressBar::update(const ProgressState& state) {
    // Comes before the early returns, so that a peak in a block that is not drawn still shows at
    // the next drawing.
    heldPeak = std::max(heldPeak, state.blockPeak);
    if (state.elapsedSeconds < kFirstDrawSeconds) return;
    if (drawn && state.elapsedSeconds - lastDrawn < kRedrawSeconds) return;
    lastDrawn = state.elapsedSeconds;
    drawn = true;

    // Extrapolates the speed so far: a quarter of the input in 10 s gives 10 * 0.75 / 0.25, or
    // 0:30 left. The test for zero avoids a division by it.
    const std::string remaining =
        state.inTail ? "tail"
        : state.inputFraction > 0.0
            ? minutesAndSeconds(state.elapsedSeconds * (1.0 - state.inputFraction) / state.inputFraction) + " left"
            : "";
    char line[512];
    std::snprintf(line, sizeof line, "%s [%s] %3d%%  %s elapsed  %s  [%s]%s", label.c_str(),
                  barText(state.inputFraction, kBarWidth).c_str(),
                  static_cast<int>(state.inputFraction * 100.0), minutesAndSeconds(state.elapsedSeconds).c_str(),
                  remaining.c_str(), meter(heldPeak).c_str(), state.clipped ? " CLIP" : "");
    drawStatusLine(line);
    heldPeak = 0.0f;
}

void ProgressBar::finish() {
    if (drawn) eraseStatusLine();
}

std::unique_ptr<RenderProgress> progressFor(const std::string& label, bool quiet) {
    if (const int descriptor = batchDescriptor(); descriptor >= 0) return std::make_unique<ProgressLines>(descriptor);
    if (quiet || !isatty(STDERR_FILENO)) return nullptr;
    return std::make_unique<ProgressBar>(label);
}

}  // namespace opfx
