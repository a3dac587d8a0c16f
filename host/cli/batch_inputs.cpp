/*
 * Pairs each input of a batch with the place its result goes. A folder is walked recursively and
 * filtered by extensions asked of the audio library, while a plain name skips those filters; both
 * then share one naming rule. Once the list is complete, a second pass compares the resolved
 * paths, so a clash is caught even between files that came from different inputs.
 */
#include "host/cli/batch_inputs.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "host/cli/command_error.h"

namespace opfx {
namespace {

namespace fs = std::filesystem;

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Extensions of the formats the audio library reads with a header of their
// own, and the usual other names of some of them.
const std::set<std::string>& audioExtensions() {
    static const std::set<std::string> extensions = [] {
        std::set<std::string> found{".aif", ".ogg", ".opus"};
        int count = 0;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
        for (int k = 0; k < count; ++k) {
            SF_FORMAT_INFO info{};
            // The index goes in through the format field and the library overwrites it with the
            // format's code, which the raw test below relies on.
            info.format = k;
            if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0 || !info.extension) continue;
            if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) continue;  // needs its shape given
            found.insert("." + lowercase(info.extension));
        }
        return found;
    }();
    return extensions;
}

// Looks at every part of the path, so a.wav inside .cache is hidden too. The walk passes paths
// relative to its folder, so a dot folder above it does not count.
bool hidden(const fs::path& relative) {
    return std::any_of(relative.begin(), relative.end(), [](const fs::path& part) {
        const std::string name = part.string();
        return name.size() > 1 && name[0] == '.' && name != "..";
    });
}

// Without a format, take.ogg becomes take.wav and take.AIFF keeps its name, as only the comparison
// is lowercased.
fs::path outputName(fs::path relative, const std::optional<std::string>& format) {
    const std::string extension = lowercase(relative.extension().string());
    if (format) relative.replace_extension("." + lowercase(*format));
    else if (extension != ".wav" && extension != ".aif" && extension != ".aiff" && extension != ".flac")
        relative.replace_extension(".wav");
    return relative;
}

// Works for an output that does not exist yet: links are followed in the part that exists and the
// rest is only normalized. An error gives an empty path.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    return fs::weakly_canonical(path, error);
}

// The audio files under a folder, sorted, with their paths from it.
std::vector<fs::path> audioFilesUnder(const fs::path& folder, const fs::path& outputFolder) {
    std::vector<fs::path> found;
    std::error_code error;
    // With both folders in the set from the start, inserting either one later fails, which keeps
    // the walk out of the output folder and from looping back to the top through a link.
    std::set<fs::path> entered{resolved(outputFolder), resolved(folder)};
    auto it = fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink, error);
    if (error) throw processingError("cannot read folder " + folder.string() + ": " + error.message());
    for (const auto end = fs::recursive_directory_iterator(); it != end; it.increment(error)) {
        if (error) throw processingError("cannot read folder " + folder.string() + ": " + error.message());
        const fs::path relative = it->path().lexically_relative(folder);
        if (it->is_directory(error)) {
            // The output folder is left out; a folder reached again through a link is read once.
            if (hidden(relative) || !entered.insert(resolved(it->path())).second) it.disable_recursion_pending();
            continue;
        }
        if (hidden(relative) || !it->is_regular_file(error)) continue;
        if (audioExtensions().count(lowercase(relative.extension().string()))) found.push_back(relative);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(file, error);
    return error ? 0 : bytes;
}

}  // namespace

std::vector<BatchFile> batchFiles(const std::vector<std::string>& inputs, const fs::path& outputFolder,
                                  const std::optional<std::string>& format) {
    std::vector<BatchFile> files;
    for (const std::string& input : inputs) {
        std::error_code error;
        // A name that does not exist is no directory either, so it passes through as a file.
        if (!fs::is_directory(input, error)) {
            const fs::path file(input);
            files.push_back({file, outputFolder / outputName(file.filename(), format), sizeOf(file)});
            continue;
        }
        for (const fs::path& relative : audioFilesUnder(input, outputFolder)) {
            const fs::path file = fs::path(input) / relative;
            files.push_back({file, outputFolder / outputName(relative, format), sizeOf(file)});
        }
    }
    // Without a format, a.ogg and a.wav in one folder both give a.wav: the second emplace adds
    // nothing and returns the first entry, whose input the message names. A file given twice fails
    // the same way.
    std::map<fs::path, fs::path> inputOf;
    for (const BatchFile& file : files) {
        const fs::path output = resolved(file.output);
        if (output == resolved(file.input))
            throw usageError(file.output.string() + " would replace its own input; choose another output folder");
        const auto [earlier, added] = inputOf.emplace(output, file.input);
        if (!added) {
            throw usageError(earlier->second.string() + " and " + file.input.string() + " would both be rendered to " +
                             file.output.string());
        }
    }
    return files;
}

}  // namespace opfx
