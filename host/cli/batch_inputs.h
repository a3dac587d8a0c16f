// Which files a batch renders and where each result goes. A file named on the
// command line is taken as it is (the render says when it is not audio) and
// goes into the output folder under its own name; a folder gives the audio
// files in it and its subfolders (by extension, hidden ones and the output
// folder left out) at the same place under the output folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace opfx {

struct BatchFile {
    std::filesystem::path input;
    std::filesystem::path output;
    std::uintmax_t bytes = 0;  // the input's size, which weighs it in the progress
};

// The output takes the extension of `format` (wav, aiff or flac) when given,
// else the input's when it names a format the render writes, else .wav.
// Throws a usage error when two inputs would give the same output, or an
// output would replace its own input.
std::vector<BatchFile> batchFiles(const std::vector<std::string>& inputs, const std::filesystem::path& outputFolder,
                                  const std::optional<std::string>& format);

}  // namespace opfx
