#include "host/cli/sound_file_reader.h"

#include <algorithm>
#include <system_error>

#include "host/cli/command_error.h"

namespace opfx {
namespace fs = std::filesystem;

SoundFileReader::SoundFileReader(const fs::path& pathIn) : path(pathIn) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (!fs::exists(status)) throw processingError("cannot read " + path.string() + ": no such file");
    if (fs::is_directory(status)) throw processingError("cannot read " + path.string() + ": it is a folder");
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        throw processingError("cannot read " + path.string() + " as audio: " + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        throw processingError("cannot read " + path.string() + " as audio: it has no channels or no sample rate");
    }
}

SoundFileReader::~SoundFileReader() { sf_close(file); }

std::int64_t SoundFileReader::read(float* interleaved, std::int64_t count) {
    constexpr sf_count_t kAheadFrames = 32768;
    const auto channelCount = static_cast<std::size_t>(info.channels);
    std::int64_t done = 0;
    while (done < count) {
        if (aheadPosition == ahead.size()) {
            ahead.resize(static_cast<std::size_t>(kAheadFrames) * channelCount);
            const sf_count_t got = sf_readf_float(file, ahead.data(), kAheadFrames);
            if (got < kAheadFrames && sf_error(file) != SF_ERR_NO_ERROR) {
                throw processingError("cannot read " + path.string() + ": " + sf_strerror(file));
            }
            ahead.resize(static_cast<std::size_t>(got) * channelCount);
            aheadPosition = 0;
            if (got == 0) break;
        }
        const auto frames = std::min<std::int64_t>(count - done, static_cast<std::int64_t>((ahead.size() - aheadPosition) / channelCount));
        std::copy_n(ahead.begin() + static_cast<std::ptrdiff_t>(aheadPosition), frames * info.channels,
                    interleaved + done * info.channels);
        aheadPosition += static_cast<std::size_t>(frames) * channelCount;
        done += frames;
    }
    return done;
}

}  // namespace opfx
