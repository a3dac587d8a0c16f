// Reading a written plot back as cairo reads any PNG file.
#pragma once

#include <cstddef>
#include <filesystem>

namespace plot_testing {

struct ImageFacts {
    bool valid = false;  // a whole PNG image
    int width = 0;
    int height = 0;
    std::size_t colouredPixels = 0;  // neither white nor grey
};

ImageFacts readImage(const std::filesystem::path& file);

}  // namespace plot_testing
