/*
 * Decodes a PNG file with cairo and reports its validity, its size and how many of its pixels have
 * a colour.
 */
#include "tests/plot/png_reading.h"

#include <cairo.h>

#include <cstdint>

namespace plot_testing {

ImageFacts readImage(const std::filesystem::path& file) {
    ImageFacts facts;
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    // Cairo returns a surface object even on failure and keeps the error in its status, so the
    // destroy below is right in both cases.
    facts.valid = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    if (facts.valid) {
        facts.width = cairo_image_surface_get_width(image);
        facts.height = cairo_image_surface_get_height(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < facts.height; ++y) {
            // Rows are stride bytes apart, which may be more than the width needs.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < facts.width; ++x) {
                const std::uint32_t r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
                if (r != g || g != b) ++facts.colouredPixels;
            }
        }
    }
    cairo_surface_destroy(image);
    return facts;
}

}  // namespace plot_testing
