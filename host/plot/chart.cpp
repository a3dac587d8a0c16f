/*
 * Turns axis values into pixels within one cell of a canvas and draws a chart there. The
 * constructor fixes the axes and the plot area and paints the frame; the drawing methods then
 * place their values through pixelX and pixelY, which rest on scaled. Each call paints at once
 * over what is already there, so legends and notes belong after the curves they should cover. Line
 * width, dash and colour are shared context state, which is why the methods set their own before
 * they stroke.
 */
#include "host/plot/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace plot {
namespace {

// Room around the plot area for what drawFrame puts there: tick labels and the turned title on the
// left, the chart title above, and below it the tick labels at 15 pixels and the axis title at 34.
constexpr double kLeftMargin = 64.0;
constexpr double kTopMargin = 26.0;
constexpr double kBottomMargin = 42.0;
constexpr double kTickSize = 11.0;
constexpr double kTitleSize = 13.0;
constexpr double kNoteSize = 11.0;
constexpr double kNoteLine = 15.0;

// Far enough outside any plot area for clipping, near enough for cairo's fixed-point coordinates.
constexpr double kFarPixels = 10000.0;

// The smallest 1, 2 or 5 times a power of ten that cuts the span into about six parts or fewer. A
// span of 90 gives raw 15 and decade 10, so the step is 20. The span must be above zero for the
// logarithm.
double linearStep(double span) {
    const double raw = span / 6.0;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= raw) return m * decade;
    }
    return 10.0 * decade;
}

// Decimals needed to tell neighbouring ticks apart: 0.2 needs one, 0.01 two. The small subtraction
// keeps a logarithm that lands a hair above a whole number from adding a digit.
int decimalsFor(double step) { return step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9)); }

// The share of the way from low to high, not limited to 0…1. The two ends must differ, and on a
// logarithmic scale both must be above zero. From 20 to 20000, the value 200 lies a third of the
// way along.
double scaled(double value, const Axis& axis) {
    if (axis.scale == Scale::linear) return (value - axis.low) / (axis.high - axis.low);
    return std::log(value / axis.low) / std::log(axis.high / axis.low);
}

void dash(cairo_t* cr, bool dashed) {
    static const double pattern[] = {5.0, 4.0};
    // A count of 0 switches dashing off, so the same call also clears a pattern left by an earlier
    // one.
    cairo_set_dash(cr, pattern, dashed ? 2 : 0, 0.0);
}

}  // namespace

std::string fixedText(double value, int decimals) {
    char buffer[64];
    // A value that would round to zero loses its sign here: −0.04 with one decimal is below the
    // limit of 0.05 and prints as "0.0".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0.0;  // no "-0"
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (!text.empty() && text.front() == '-') text.replace(0, 1, "\xE2\x88\x92");  // minus sign
    return text;
}

std::vector<double> ticksOf(const Axis& axis) {
    std::vector<double> ticks;
    if (axis.scale == Scale::logarithmic) {
        // Starts at the power of ten at or below the low end, so the first candidates may fall
        // outside and are dropped below. For 20 to 20000 it begins at 10, skips 10 itself and
        // keeps 20, 50, 100 and so on.
        for (double decade = std::pow(10.0, std::floor(std::log10(axis.low))); decade <= axis.high; decade *= 10.0) {
            for (double m : {1.0, 2.0, 5.0}) {
                const double v = m * decade;
                // The tolerance keeps a tick that sits on an end of the axis despite rounding in
                // the repeated multiplication.
                if (v >= axis.low * (1 - 1e-9) && v <= axis.high * (1 + 1e-9)) ticks.push_back(v);
            }
        }
        return ticks;
    }
    const double step = linearStep(axis.high - axis.low);
    // The first multiple of the step at or above low. For −90 to 0 the step is 20, and the ticks
    // run from −80 to 0. The slack of a billionth of a step keeps ticks on both ends.
    for (double v = std::ceil(axis.low / step - 1e-9) * step; v <= axis.high + 1e-9 * step; v += step) {
        ticks.push_back(v);
    }
    return ticks;
}

std::string tickText(double value, const Axis& axis) {
    if (axis.scale == Scale::logarithmic) {
        if (value >= 1000.0) return fixedText(value / 1000.0, value / 1000.0 < 1.0 ? 1 : 0) + "k";
        return fixedText(value, value < 1.0 ? 1 : 0);
    }
    // Uses the same step as ticksOf, so the labels have just the decimals the spacing needs: a
    // span of 1 has steps of 0.2 and one decimal.
    return fixedText(value, decimalsFor(linearStep(axis.high - axis.low)));
}

// The chart keeps a reference to the canvas, which must outlive it. In a cell too small for the
// margins the plot area stays 10 pixels wide and high, so it never becomes empty or negative.
Chart::Chart(Canvas& canvas, Rect cell, Axis x, Axis y, const std::string& title, double rightMargin)
    : paper(canvas),
      xAxis(std::move(x)),
      yAxis(std::move(y)),
      area{cell.x + kLeftMargin, cell.y + kTopMargin, std::max(cell.width - kLeftMargin - rightMargin, 10.0),
           std::max(cell.height - kTopMargin - kBottomMargin, 10.0)} {
    drawFrame(title);
}

double Chart::pixelX(double x) const {
    // The clamp also catches infinities: zero on a logarithmic axis gives minus infinity and lands
    // far to the left. Values outside the axis range stay outside the area, for clipping to cut.
    return std::clamp(area.x + scaled(x, xAxis) * area.width, area.x - kFarPixels, area.right() + kFarPixels);
}

double Chart::pixelY(double y) const {
    // Measured up from the bottom edge, because pixel rows count downwards.
    return std::clamp(area.bottom() - scaled(y, yAxis) * area.height, area.y - kFarPixels, area.bottom() + kFarPixels);
}

void Chart::drawFrame(const std::string& title) {
    cairo_t* cr = paper.context();
    cairo_set_line_width(cr, 1.0);
    dash(cr, false);
    paper.setColour(kGrid);
    for (double t : ticksOf(xAxis)) {
        // A line one pixel wide centred on a half coordinate fills a single pixel column; on a
        // whole one it would smear over two.
        const double px = std::round(pixelX(t)) + 0.5;
        cairo_move_to(cr, px, area.y);
        cairo_line_to(cr, px, area.bottom());
    }
    for (double t : ticksOf(yAxis)) {
        const double py = std::round(pixelY(t)) + 0.5;
        cairo_move_to(cr, area.x, py);
        cairo_line_to(cr, area.right(), py);
    }
    cairo_stroke(cr);

    paper.setColour(kInk);
    cairo_rectangle(cr, std::round(area.x) + 0.5, std::round(area.y) + 0.5, std::round(area.width),
                    std::round(area.height));
    cairo_stroke(cr);
    for (double t : ticksOf(xAxis)) {
        paper.text(pixelX(t), area.bottom() + 15.0, tickText(t, xAxis), kTickSize, Align::centre);
    }
    for (double t : ticksOf(yAxis)) {
        paper.text(area.x - 6.0, pixelY(t) + 4.0, tickText(t, yAxis), kTickSize, Align::right);
    }
    paper.text(area.x + area.width / 2, area.bottom() + 34.0, xAxis.title, kTickSize, Align::centre);
    paper.verticalText(area.x - 48.0, area.y + area.height / 2, yAxis.title, kTickSize);
    paper.text(area.x, area.y - 8.0, title, kTitleSize, Align::left, kInk, true);
}

// A clip can only shrink until the state is restored, so the caller must save the context before
// this and restore it afterwards.
void Chart::clipToArea() {
    cairo_t* cr = paper.context();
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
}

void Chart::curve(const std::vector<double>& xs, const std::vector<double>& ys, Colour colour, double width,
                  bool dashed) {
    cairo_t* cr = paper.context();
    cairo_save(cr);
    clipToArea();
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    dash(cr, dashed);
    paper.setColour(colour);
    bool drawing = false;
    // Within one pixel column only the first, lowest, highest and last point count.
    double column = -1e300, low = 0, high = 0, last = 0;
    // Finishes a pixel column with a vertical stroke through its extremes that ends at its last
    // point, from where the line runs on to the next column.
    const auto flush = [&] {
        if (!drawing) return;
        cairo_line_to(cr, column, low);
        cairo_line_to(cr, column, high);
        cairo_line_to(cr, column, last);
    };
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Zero has no place on a logarithmic x axis, so such a point breaks the line like one that
        // is not finite.
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]) || (xAxis.scale == Scale::logarithmic && xs[i] <= 0.0)) {
            flush();
            drawing = false;
            column = -1e300;
            continue;
        }
        const double px = pixelX(xs[i]), py = pixelY(ys[i]);
        // Points at 50.1, 50.4 and 50.9 with pixel heights 30, 10 and 20 share column 50. They are
        // drawn at 50.1, from 30 to 10 and back to 20. low takes the larger pixel value, since
        // that is lower on the page.
        if (drawing && std::floor(px) == std::floor(column)) {
            low = std::max(low, py);
            high = std::min(high, py);
            last = py;
            continue;
        }
        flush();
        if (drawing) {
            cairo_line_to(cr, px, py);
        } else {
            cairo_move_to(cr, px, py);
        }
        drawing = true;
        column = px;
        low = high = last = py;
    }
    flush();
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Chart::envelope(const std::vector<float>& samples, double xPerSample, Colour colour) {
    cairo_t* cr = paper.context();
    cairo_save(cr);
    clipToArea();
    cairo_set_line_width(cr, 1.0);
    dash(cr, false);
    paper.setColour(colour);
    const auto columns = static_cast<std::size_t>(std::ceil(area.width));
    // Starting with low above high marks a column as empty; the drawing loop skips those that no
    // sample reached.
    std::vector<double> low(columns, 1e300), high(columns, -1e300);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double px = pixelX(static_cast<double>(i) * xPerSample) - area.x;
        // Must come before the cast below, which would turn a position outside the area into a
        // wrong index.
        if (px < 0.0 || px >= static_cast<double>(columns) || !std::isfinite(samples[i])) continue;
        const auto c = static_cast<std::size_t>(px);
        low[c] = std::min(low[c], static_cast<double>(samples[i]));
        high[c] = std::max(high[c], static_cast<double>(samples[i]));
    }
    for (std::size_t c = 0; c < columns; ++c) {
        if (low[c] > high[c]) continue;
        const double px = area.x + static_cast<double>(c) + 0.5;
        // Half a pixel more at each end makes a column with equal extremes one pixel tall instead
        // of nothing.
        cairo_move_to(cr, px, pixelY(low[c]) + 0.5);
        cairo_line_to(cr, px, pixelY(high[c]) - 0.5);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Chart::verticalMarker(double x, Colour colour, const std::string& label, int labelRow) {
    cairo_t* cr = paper.context();
    const double px = pixelX(x);
    // A marker outside the axis range is left out together with its label.
    if (px < area.x || px > area.right()) return;
    cairo_save(cr);
    cairo_set_line_width(cr, 1.2);
    dash(cr, true);
    paper.setColour(colour);
    cairo_move_to(cr, px, area.y);
    cairo_line_to(cr, px, area.bottom());
    cairo_stroke(cr);
    cairo_restore(cr);
    if (label.empty()) return;
    const double baseline = area.bottom() - 6.0 - kNoteLine * labelRow;
    // A label that would run past the right edge goes to the left of its line instead.
    if (px + 3.0 + paper.textWidth(label, kNoteSize) > area.right()) {
        paper.text(px - 3.0, baseline, label, kNoteSize, Align::right, colour);
    } else {
        paper.text(px + 3.0, baseline, label, kNoteSize, Align::left, colour);
    }
}

void Chart::horizontalMarker(double y, Colour colour, bool dashed) {
    cairo_t* cr = paper.context();
    cairo_save(cr);
    clipToArea();
    cairo_set_line_width(cr, 1.0);
    dash(cr, dashed);
    paper.setColour(colour);
    cairo_move_to(cr, area.x, pixelY(y));
    cairo_line_to(cr, area.right(), pixelY(y));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Chart::legend(const std::vector<LegendEntry>& entries) {
    if (entries.empty()) return;
    cairo_t* cr = paper.context();
    const double width = 190.0, height = kNoteLine * static_cast<double>(entries.size()) + 8.0;
    const double x = area.right() - width - 6.0, y = area.y + 6.0;
    paper.setColour({1.0, 1.0, 1.0, 0.85});
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Rows are 15 pixels apart within 4 pixels of padding; the 3 taken off leave room under
        // the baseline for descenders. The line sample sits 4 higher, level with the middle of the
        // letters.
        const double baseline = y + 4.0 + kNoteLine * static_cast<double>(i + 1) - 3.0;
        cairo_set_line_width(cr, 2.0);
        dash(cr, entries[i].dashed);
        paper.setColour(entries[i].colour);
        cairo_move_to(cr, x + 6.0, baseline - 4.0);
        cairo_line_to(cr, x + 28.0, baseline - 4.0);
        cairo_stroke(cr);
        dash(cr, false);
        paper.text(x + 34.0, baseline, entries[i].text, kNoteSize);
    }
}

void Chart::note(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    cairo_t* cr = paper.context();
    double width = 0.0;
    // Measured before the ground is painted, since the ground must lie under the text and fit its
    // widest line.
    for (const auto& line : lines) width = std::max(width, paper.textWidth(line, kNoteSize));
    const double x = area.x + 6.0, y = area.y + 6.0;
    paper.setColour({1.0, 1.0, 1.0, 0.85});
    // The ground stops short of the plot's right edge even when a line of text is longer; the text
    // itself is not cut.
    cairo_rectangle(cr, x, y, std::min(width + 12.0, area.width - 12.0),
                    kNoteLine * static_cast<double>(lines.size()) + 8.0);
    cairo_fill(cr);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        paper.text(x + 6.0, y + 4.0 + kNoteLine * static_cast<double>(i + 1) - 3.0, lines[i], kNoteSize);
    }
}

}  // namespace plot
