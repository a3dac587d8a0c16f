// White noise through the plug-in over time: a spectrogram per output on a
// logarithmic frequency axis, with a colour bar of the level against the noise
// that went in.
#include <algorithm>
#include <cmath>

#include "host/plot/chart.h"
#include "host/plot/colour_map.h"
#include "host/plot/view_drawing.h"

namespace plot {
namespace {

// A logarithmic axis cannot start at 0 Hz.
constexpr double kLowestHz = 20.0;
constexpr double kQuietDb = -48.0;
constexpr double kLoudDb = 12.0;
// Room to the right of the plot area for the colour bar, which takes 10 of gap, 12 of bar and 4
// before its labels.
constexpr double kColourBarMargin = 64.0;
// Narrower charts get a short title.
constexpr double kFullTitleWidth = 700.0;
// Spectrograms stacked one above the other, at most this many, more side by side.
constexpr std::size_t kStacked = 4;

// Places a level on the colour scale: -48 dB gives 0, -18 dB gives 0.5, 12 dB gives 1, and levels
// beyond either end take the end colour.
double position(double db) { return std::clamp((db - kQuietDb) / (kLoudDb - kQuietDb), 0.0, 1.0); }

// The level at a frequency in one column, between the two nearest bins.
double levelAt(const Spectrogram& s, std::size_t column, double hz) {
    const double bin = std::clamp(hz / s.binHz, 0.0, static_cast<double>(s.bins - 1));
    // Stopping at bins - 2 keeps below + 1 valid; at the very top bin the fraction becomes 1
    // instead. This needs at least two bins, which paintLevels checks before calling.
    const auto below = std::min(static_cast<std::size_t>(bin), s.bins - 2);
    const double fraction = bin - static_cast<double>(below);
    return s.at(column, below) + fraction * (s.at(column, below + 1) - s.at(column, below));
}

// Paints the image pixel by pixel at the plot area's own size.
void paintLevels(Chart& chart, const Spectrogram& s, double seconds, double topHz) {
    const Rect area = chart.plotArea();
    const int width = static_cast<int>(std::ceil(area.width)), height = static_cast<int>(std::ceil(area.height));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // The surface is destroyed on this path too, because cairo hands back an object to release
    // even when creation failed.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || s.columns() == 0 || s.bins < 2) {
        cairo_surface_destroy(image);
        return;
    }
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may draw from stale contents.
    cairo_surface_flush(image);
    unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        // Rows run from the top down, so the exponent falls from nearly 1 to nearly 0. With topHz
        // at 20000, the middle of the image is 20 × √1000 ≈ 632 Hz.
        const double hz = kLowestHz * std::pow(topHz / kLowestHz, 1.0 - (y + 0.5) / height);
        // The stride counts bytes and may exceed width × 4, so the offset is added before the cast
        // to pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const double t = seconds * (x + 0.5) / width;
            // Takes the column whose centre is nearest to the pixel's time. Times before the first
            // centre or after the last repeat the outermost column.
            const double c = std::round((t - s.firstColumnSeconds) / s.columnSeconds);
            // The clamp comes before the cast because converting a negative double to an unsigned
            // type is undefined.
            const auto column = static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(s.columns() - 1)));
            row[x] = heatColour(position(levelAt(s, column, hz)));
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_t* cr = chart.canvas().context();
    cairo_set_source_surface(cr, image, area.x, area.y);
    cairo_paint(cr);
    cairo_surface_destroy(image);
}

void drawColourBar(Canvas& canvas, const Rect& area) {
    cairo_t* cr = canvas.context();
    const double x = area.right() + 10.0, width = 12.0;
    const int steps = 64;
    for (int i = 0; i < steps; ++i) {
        const std::uint32_t colour = heatColour((i + 0.5) / steps);
        canvas.setColour({((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0});
        // Strips are stacked from the bottom, quiet to loud. The extra 0.5 of height reaches into
        // the strip below and hides the seam between them.
        const double top = area.bottom() - area.height * (i + 1) / steps;
        cairo_rectangle(cr, x, top, width, area.height / steps + 0.5);
        cairo_fill(cr);
    }
    for (double db = kQuietDb; db <= kLoudDb; db += 12.0) {
        const double y = area.bottom() - area.height * position(db);
        canvas.text(x + width + 4.0, y + 4.0, fixedText(db, 0), 10.0);
    }
    canvas.text(x, area.y - 8.0, "dB", 10.0);
}

void drawSpectrogram(Canvas& canvas, Rect cell, const Spectrogram& s, std::size_t c, std::size_t outputs) {
    // The time the frames cover: one hop for each column after the first, plus the full span,
    // which is twice firstColumnSeconds. Seven columns at the default settings make 6 × 512 + 3584
    // = 6656 samples.
    const double seconds =
        static_cast<double>(s.columns()) * s.columnSeconds + 2.0 * s.firstColumnSeconds - s.columnSeconds;
    const double topHz = topFrequency(s.sampleRate);
    const std::string output = outputName(c, outputs);
    Chart chart(canvas, cell, {0.0, std::max(seconds, 0.1), "time (s)"},
                {kLowestHz, topHz, "frequency (Hz)", Scale::logarithmic},
                output.empty() || cell.width >= kFullTitleWidth
                    ? "White noise through the plug-in" + (output.empty() ? "" : ", " + output) +
                          " (level against the noise that went in)"
                    : "White noise, " + output,
                kColourBarMargin);
    // Needs the same lower limit of 0.1 s as the time axis above, or the image would not line up
    // with its ticks.
    paintLevels(chart, s, std::max(seconds, 0.1), topHz);
    drawColourBar(canvas, chart.plotArea());
}

}  // namespace

std::vector<ChartRow> spectrogramRows(const std::vector<Spectrogram>& measured, const OutputList& outputs) {
    ChartRow charts;
    for (const std::size_t c : outputs) {
        if (c >= measured.size()) continue;
        // The closure refers to measured instead of copying it, so the caller has to keep the
        // spectrograms alive until the rows are drawn.
        charts.push_back([&measured, c](Canvas& canvas, Rect cell) {
            drawSpectrogram(canvas, cell, measured[c], c, measured.size());
        });
    }
    // Rounds up, so 4 charts give 1 per row and 5 give 2. The size must be read before charts is
    // moved from.
    const std::size_t perRow = (charts.size() + kStacked - 1) / kStacked;
    return inRows(std::move(charts), perRow);
}

}  // namespace plot
