#include "host/cli/sound_file_reader.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "host/cli/command_error.h"
#include "host/cli/declared_length.h"

namespace opfx {
namespace fs = std::filesystem;

SoundFileReader::SoundFileReader(const fs::path& pathIn) : path(pathIn) {
    if (path == "-") {
        file = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
        if (!file) throw processingError("cannot read standard input as audio: " + std::string(sf_strerror(nullptr)));
        announced = knownLength(info) ? info.frames : 0;
        checkShape();
        return;
    }
    std::error_code error;
    const auto status = fs::status(path, error);
    if (!fs::exists(status)) throw processingError("cannot read " + path.string() + ": no such file");
    if (fs::is_directory(status)) throw processingError("cannot read " + path.string() + ": it is a folder");
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        throw processingError("cannot read " + path.string() + " as audio: " + sf_strerror(nullptr));
    }
    checkShape();
    // A FIFO can be read only once.
    announced = fs::is_regular_file(status) ? declaredFrames(path, info.frames)
                : knownLength(info)         ? info.frames
                                            : 0;
}

void SoundFileReader::checkShape() {
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        throw processingError("cannot read " + name() + " as audio: it has no channels or no sample rate");
    }
}

std::vector<std::pair<int, std::string>> SoundFileReader::tags() const {
    std::vector<std::pair<int, std::string>> found;
    for (int type = SF_STR_FIRST; type <= SF_STR_LAST; ++type) {
        if (const char* text = sf_get_string(file, type)) found.emplace_back(type, text);
    }
    return found;
}

std::string SoundFileReader::name() const { return path == "-" ? "standard input" : path.string(); }

SoundFileReader::~SoundFileReader() { sf_close(file); }

std::int64_t SoundFileReader::read(float* interleaved, std::int64_t count) {
    constexpr sf_count_t kAheadFrames = 32768;
    const auto channelCount = static_cast<std::size_t>(info.channels);
    std::int64_t got = 0;
    while (got < count) {
        if (aheadPosition == ahead.size()) {
            ahead.resize(static_cast<std::size_t>(kAheadFrames) * channelCount);
            const sf_count_t fresh = sf_readf_float(file, ahead.data(), kAheadFrames);
            if (fresh < kAheadFrames && sf_error(file) != SF_ERR_NO_ERROR) {
                throw processingError("cannot read " + name() + ": " + sf_strerror(file));
            }
            ahead.resize(static_cast<std::size_t>(fresh) * channelCount);
            aheadPosition = 0;
            if (fresh == 0) break;
        }
        const auto frames = std::min<std::int64_t>(count - got, static_cast<std::int64_t>((ahead.size() - aheadPosition) / channelCount));
        std::copy_n(ahead.begin() + static_cast<std::ptrdiff_t>(aheadPosition), frames * info.channels,
                    interleaved + got * info.channels);
        aheadPosition += static_cast<std::size_t>(frames) * channelCount;
        got += frames;
    }
    done += got;
    return got;
}

}  // namespace opfx
