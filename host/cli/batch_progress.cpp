/*
 * Turns the events of a batch into one status line. The event methods only update counts and
 * per-file fractions; drawing is separate and decides itself whether a redraw is due, so it can be
 * called as often as the caller likes. Each finish must follow its start, because the running
 * count is unsigned.
 */
#include "host/cli/batch_progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/cli/progress_bar.h"

namespace opfx {
namespace {

constexpr int kBarWidth = 24;
constexpr double kRedrawSeconds = 0.1;
constexpr double kFirstDrawSeconds = 0.3;

}  // namespace

BatchProgress::BatchProgress(std::vector<std::uintmax_t> bytes, bool shownIn)
    : weights(bytes.size()), fractions(bytes.size(), 0.0), shown(shownIn && isatty(STDERR_FILENO)) {
    // An empty or unreadable file still counts for something.
    double total = 0.0;
    // Sizes 0 and 2 become 1 and 3, then weights 0.25 and 0.75.
    for (std::size_t k = 0; k < bytes.size(); ++k) total += weights[k] = static_cast<double>(bytes[k]) + 1.0;
    for (double& weight : weights) weight /= total;
}

void BatchProgress::started() { ++running; }

void BatchProgress::progressed(std::size_t file, double fraction) { fractions[file] = fraction; }

void BatchProgress::finished(std::size_t file, bool succeeded) {
    --running;
    // A failed file counts as complete too, or the bar would never fill.
    fractions[file] = 1.0;
    ++done;
    if (!succeeded) ++failed;
}

void BatchProgress::draw() {
    if (!shown) return;
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    if (elapsed < kFirstDrawSeconds) return;
    if (drawn && std::chrono::duration<double>(now - lastDrawn).count() < kRedrawSeconds) return;
    lastDrawn = now;
    drawn = true;

    double fraction = 0.0;
    for (std::size_t k = 0; k < weights.size(); ++k) fraction += weights[k] * fractions[k];
    // Assumes the pace so far holds: a quarter done after 30 seconds leaves 30 * 0.75 / 0.25 = 90.
    // At zero there is no estimate, which also avoids dividing by zero.
    const std::string remaining =
        fraction > 0.0 ? minutesAndSeconds(elapsed * (1.0 - fraction) / fraction) + " left" : "";
    const std::string failures = failed ? ", " + std::to_string(failed) + " failed" : "";
    char line[512];
    std::snprintf(line, sizeof line, "batch [%s] %3d%%  %zu of %zu files done%s, %zu running  %s elapsed  %s",
                  barText(fraction, kBarWidth).c_str(), static_cast<int>(fraction * 100.0), done, weights.size(),
                  failures.c_str(), running, minutesAndSeconds(elapsed).c_str(), remaining.c_str());
    drawStatusLine(line);
}

void BatchProgress::erase() {
    if (!drawn) return;
    eraseStatusLine();
    drawn = false;
}

}  // namespace opfx
