// One chart within a figure: a framed plot area with a grid, ticks and axis
// titles on a linear or logarithmic scale, and what is drawn into it (curves,
// sample envelopes, markers, legends and notes), clipped to the plot area.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/plot/canvas.h"

namespace plot {

enum class Scale { linear, logarithmic };

struct Axis {
    double low;
    double high;
    std::string title;
    Scale scale = Scale::linear;
};

struct LegendEntry {
    std::string text;
    Colour colour;
    bool dashed = false;
};

class Chart {
public:
    // Draws the frame, grid, ticks and titles into the cell at once. The right
    // margin leaves room for a colour bar where a chart has one.
    Chart(Canvas& canvas, Rect cell, Axis x, Axis y, const std::string& title, double rightMargin = 16.0);

    Rect plotArea() const { return area; }
    double pixelX(double x) const;
    double pixelY(double y) const;

    // A line through the points, in order of x; points that are not finite
    // break it. Long curves are reduced to the extremes within each pixel.
    void curve(const std::vector<double>& xs, const std::vector<double>& ys, Colour colour, double width = 1.6,
               bool dashed = false);
    // The extent of a long signal within each pixel column: sample i at
    // x = i × xPerSample.
    void envelope(const std::vector<float>& samples, double xPerSample, Colour colour);
    // A line across the plot at x, its label near the bottom, raised by
    // labelRow lines so that the labels of markers close together stay apart.
    void verticalMarker(double x, Colour colour, const std::string& label = {}, int labelRow = 0);
    void horizontalMarker(double y, Colour colour, bool dashed = true);
    void legend(const std::vector<LegendEntry>& entries);
    // Lines of text in the plot's top left corner, on a pale ground.
    void note(const std::vector<std::string>& lines);

    Canvas& canvas() { return paper; }

private:
    void drawFrame(const std::string& title);
    void clipToArea();

    Canvas& paper;
    Axis xAxis;
    Axis yAxis;
    Rect area;
};

// Tick values of an axis: 1-2-5 steps on a linear scale; 2, 5 and 10 per
// decade on a logarithmic one.
std::vector<double> ticksOf(const Axis& axis);
// "1k", "20k" for frequencies of a thousand and more; a plain number below.
std::string tickText(double value, const Axis& axis);
// A number with a fixed count of decimals, in every locale.
std::string fixedText(double value, int decimals);

}  // namespace plot
