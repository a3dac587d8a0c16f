// A white drawing surface of a fixed size in pixels, with the text and colour
// helpers every chart uses, written out as a PNG file.
#pragma once

#include <cairo.h>

#include <string>

namespace plot {

struct Colour {
    double red, green, blue, alpha = 1.0;
};

struct Rect {
    double x, y, width, height;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

enum class Align { left, centre, right };

inline constexpr Colour kInk{0.1, 0.1, 0.1};
inline constexpr Colour kGrid{0.86, 0.86, 0.86};
inline constexpr Colour kMarker{0.45, 0.45, 0.45};

// Colours of output 1, 2, … in every chart; they repeat after the last.
Colour channelColour(std::size_t channel);

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() { return cr; }
    void setColour(Colour colour);

    // UTF-8 text whose baseline starts at, centres on or ends at x.
    void text(double x, double baseline, const std::string& text, double size, Align align = Align::left,
              Colour colour = kInk, bool bold = false);
    double textWidth(const std::string& text, double size, bool bold = false);
    // The same, turned a quarter anticlockwise, centred on (x, y).
    void verticalText(double x, double y, const std::string& text, double size, Colour colour = kInk);

    // Writes beside the path first and renames, so a file of that name is
    // always a whole image; throws std::runtime_error when it cannot.
    void writePng(const std::string& path);

private:
    void useFont(double size, bool bold);

    cairo_surface_t* surface;
    cairo_t* cr;
};

}  // namespace plot
