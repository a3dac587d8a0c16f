#include "host/cli/sound_file_reader.h"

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
    const sf_count_t got = sf_readf_float(file, interleaved, count);
    if (got < count && sf_error(file) != SF_ERR_NO_ERROR) {
        throw processingError("cannot read " + path.string() + ": " + sf_strerror(file));
    }
    return got;
}

}  // namespace opfx
