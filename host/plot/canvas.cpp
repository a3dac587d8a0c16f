/*
 * Wraps a cairo image surface and the one context that draws on it. The constructor paints the
 * ground white, callers then draw through the helpers or straight through the context, and
 * writePng saves what is there at that moment. Colour, font and current path live in the shared
 * context, so a setting made by one call stays in force for the next unless it is saved and
 * restored.
 */
#include "host/plot/canvas.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace plot {
namespace {

constexpr Colour kChannelColours[] = {
    {0.12, 0.42, 0.75}, {0.90, 0.40, 0.05}, {0.15, 0.60, 0.25},
    {0.75, 0.15, 0.20}, {0.50, 0.35, 0.70}, {0.55, 0.35, 0.25},
};

}  // namespace

Colour channelColour(std::size_t channel) { return kChannelColours[channel % std::size(kChannelColours)]; }

Canvas::Canvas(int width, int height)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface)) {
    // Cairo hands back an object in an error state rather than null, and a context made on a
    // failed surface carries that error, so this one test covers both. The destructor does not run
    // when a constructor throws, hence the two destroy calls here.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        const std::string reason = cairo_status_to_string(cairo_status(cr));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw std::runtime_error("cannot make a drawing surface: " + reason);
    }
    setColour({1.0, 1.0, 1.0});
    cairo_paint(cr);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Canvas::setColour(Colour colour) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

void Canvas::useFont(double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

void Canvas::text(double x, double baseline, const std::string& text, double size, Align align, Colour colour,
                  bool bold) {
    // Measuring also selects the font that cairo_show_text uses below, so this call is needed for
    // left-aligned text too.
    const double width = textWidth(text, size, bold);
    const double start = align == Align::left ? x : align == Align::centre ? x - width / 2 : x - width;
    setColour(colour);
    cairo_move_to(cr, start, baseline);
    cairo_show_text(cr, text.c_str());
    // Showing text leaves a current point at its end; without this a later cairo_line_to would
    // draw a line from there.
    cairo_new_path(cr);
}

double Canvas::textWidth(const std::string& text, double size, bool bold) {
    useFont(size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance counts leading and trailing spaces, which the inked width would leave out.
    return extents.x_advance;
}

void Canvas::verticalText(double x, double y, const std::string& text, double size, Colour colour) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Minus half pi: y grows downwards in cairo, so a negative angle turns anticlockwise. The text
    // is then drawn at the moved origin, which puts its baseline on x.
    cairo_rotate(cr, -1.5707963267948966);
    this->text(0.0, 0.0, text, size, Align::centre, colour);
    cairo_restore(cr);
}

void Canvas::writePng(const std::string& path) {
    cairo_surface_flush(surface);
    const std::string partial = path + ".part";
    const cairo_status_t status = cairo_surface_write_to_png(surface, partial.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::error_code ignored;
        // Its own error is dropped so that the exception reports why the write failed. An older
        // image at the path is still untouched at this point.
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(status));
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("cannot write " + path + ": " + error.message());
    }
}

}  // namespace plot

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, which cairo finds its fonts through, keeps what it loads for the
// life of the process and never frees some of it; the leak checker of a
// sanitizer build is told that this is not ours, and keeps quiet about it so
// that a program's error output stays its own.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
