// The page of a figure: the title across the top, the plug-in's settings in a
// column on the right, and the views' rows of charts stacked in the rest, the
// charts of a row side by side.
#include <algorithm>

#include "host/plot/chart.h"
#include "host/plot/figure.h"
#include "host/plot/view_drawing.h"

namespace plot {
namespace {

constexpr double kMargin = 12.0;
constexpr double kTitleHeight = 40.0;
constexpr double kSettingsWidth = 270.0;
constexpr double kSettingsLine = 17.0;
constexpr double kSettingsSize = 12.0;

std::vector<ChartRow> rowsOf(const Figure& figure) {
    std::vector<ChartRow> rows;
    // Drops empty rows, which would otherwise take a share of the page height in drawFigure.
    const auto add = [&rows](std::vector<ChartRow> more) {
        for (auto& row : more) {
            if (!row.empty()) rows.push_back(std::move(row));
        }
    };
    // The order of these calls is the order of the views down the page. Drawings may refer to data
    // inside the figure, so it must stay alive and unchanged until they have run.
    if (figure.frequency) add(frequencyRows(*figure.frequency, figure.outputs, figure.sampleRate));
    if (figure.decay) add(decayRows(*figure.decay, figure.outputs));
    if (figure.dynamics) add(dynamicsRows(*figure.dynamics));
    if (!figure.spectrograms.empty()) add(spectrogramRows(figure.spectrograms, figure.outputs));
    return rows;
}

void drawSettings(Canvas& canvas, const Figure& figure, Rect column) {
    canvas.setColour({0.96, 0.96, 0.96});
    cairo_rectangle(canvas.context(), column.x, column.y, column.width, column.height);
    cairo_fill(canvas.context());
    double baseline = column.y + 22.0;
    canvas.text(column.x + 10.0, baseline, "Settings", 13.0, Align::left, kInk, true);
    baseline += 8.0;
    // Values end at this edge and their labels start just after it, so numbers line up on the
    // right whatever their unit.
    const double valueEdge = column.x + column.width * 0.68;
    // As many lines as the column holds; where the parameters need more, the last line says how
    // many are left out.
    const auto fitting = static_cast<std::size_t>(std::max(0.0, (column.bottom() - 6.0 - baseline) / kSettingsLine));
    const std::size_t count = figure.parameters.size();
    // When not everything fits, one line is given up for the count of the rest: with room for 47
    // lines, 47 parameters are all shown, but of 60 only 46 are, followed by "14 more".
    const std::size_t shown = count <= fitting ? count : (fitting > 0 ? fitting - 1 : 0);
    for (std::size_t i = 0; i < shown; ++i) {
        const ParameterText& p = figure.parameters[i];
        // Moved before drawing, so after the loop the baseline is that of the last line written
        // and the notes below go one line further down.
        baseline += kSettingsLine;
        canvas.text(column.x + 10.0, baseline, p.name, kSettingsSize);
        canvas.text(valueEdge, baseline, p.display, kSettingsSize, Align::right, kInk, true);
        canvas.text(valueEdge + 6.0, baseline, p.label, kSettingsSize);
    }
    if (shown < count) {
        canvas.text(column.x + 10.0, baseline + kSettingsLine,
                    "\u2026 and " + std::to_string(count - shown) + " more", kSettingsSize);
    }
    if (figure.parameters.empty()) {
        canvas.text(column.x + 10.0, baseline + kSettingsLine, "no parameters", kSettingsSize);
    }
}

}  // namespace

std::vector<ChartRow> inRows(ChartRow drawings, std::size_t perRow) {
    std::vector<ChartRow> rows;
    // Without drawings the row count would be zero, and the division for the row length would
    // fail.
    if (drawings.empty()) return rows;
    const std::size_t most = std::max<std::size_t>(perRow, 1);
    const std::size_t count = (drawings.size() + most - 1) / most;
    // Spreads the drawings over the fewest rows possible instead of filling each to the limit:
    // five drawings at four per row need two rows, which become 3 and 2, not 4 and 1.
    const std::size_t each = (drawings.size() + count - 1) / count;
    for (std::size_t k = 0; k < drawings.size(); k += each) {
        const auto from = drawings.begin() + static_cast<std::ptrdiff_t>(k);
        // The last row may be shorter, so its end is limited to the drawings that are left.
        rows.emplace_back(from, from + static_cast<std::ptrdiff_t>(std::min(each, drawings.size() - k)));
    }
    return rows;
}

// Counts from 1 for the reader, so channel 0 of two is "output 1". A single output gets an empty
// name.
std::string outputName(std::size_t channel, std::size_t outputs) {
    return outputs > 1 ? "output " + std::to_string(channel + 1) : "";
}

void drawFigure(const Figure& figure, const std::string& pngPath) {
    Canvas canvas(kFigureWidth, kFigureHeight);
    canvas.text(kMargin, 28.0, figure.title, 17.0, Align::left, kInk, true);
    const Rect settings{kFigureWidth - kMargin - kSettingsWidth, kTitleHeight, kSettingsWidth,
                        kFigureHeight - kTitleHeight - kMargin};
    drawSettings(canvas, figure, settings);

    const std::vector<ChartRow> rows = rowsOf(figure);
    // The space left of the settings, with a margin on both sides: the settings begin at x = 918,
    // so the charts run from 12 to 906.
    const Rect charts{kMargin, kTitleHeight, settings.x - 2.0 * kMargin, kFigureHeight - kTitleHeight - kMargin};
    // At least one row is assumed, which avoids dividing by zero when nothing was measured.
    const double rowHeight = charts.height / static_cast<double>(std::max<std::size_t>(rows.size(), 1));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Each row divides the full width among its own charts, so columns in different rows need
        // not line up.
        const double cellWidth = charts.width / static_cast<double>(rows[r].size());
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            rows[r][c](canvas, {charts.x + cellWidth * static_cast<double>(c),
                                charts.y + rowHeight * static_cast<double>(r), cellWidth, rowHeight});
        }
    }
    if (rows.empty()) canvas.text(charts.x, charts.y + 40.0, "nothing measured: the plug-in has no outputs", 14.0);
    // The image is written last, once every chart is on the canvas.
    canvas.writePng(pngPath);
}

}  // namespace plot
