// A one-line progress bar on standard error, drawn only when standard error is
// a terminal: percent, elapsed and remaining time, and a peak meter with a clip
// indicator. Drawn once a render has run for a moment, redrawn at most ten
// times a second, erased when the render ends.
#pragma once

#include <memory>
#include <string>

#include "host/cli/render_progress.h"

namespace opfx {

class ProgressBar : public RenderProgress {
public:
    explicit ProgressBar(std::string label);
    void update(const ProgressState& state) override;
    void finish() override;

private:
    std::string label;
    double lastDrawn = 0.0;
    float heldPeak = 0.0f;  // the meter shows the peak since the last drawing
    bool drawn = false;
};

// Pieces of progress lines: "1:05", "#####.....", and a line drawn over the
// one before on standard error, cut to the terminal's width.
std::string minutesAndSeconds(double seconds);
std::string barText(double fraction, int width);
void drawStatusLine(std::string line);
void eraseStatusLine();

// A render run by a batch tells the batch how far it is: when this variable
// names a descriptor, lines of "FRACTION\n" (of the input processed, 1 in the
// tail) go there instead of a bar, the first at once, then ten a second.
constexpr const char* kProgressDescriptorVariable = "OPFX_PROGRESS_FD";

// Lines for the batch when it asked for them, else a progress bar when
// standard error is a terminal and the user did not ask for quiet; otherwise
// nothing.
std::unique_ptr<RenderProgress> progressFor(const std::string& label, bool quiet);

}  // namespace opfx
