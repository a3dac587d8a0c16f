// An audio file opened for reading through libsndfile (WAV, AIFF, FLAC and the
// other formats it knows), or standard input for "-", read as floats.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/cli/audio_stream.h"

namespace opfx {

class SoundFileReader : public AudioSource {
public:
    // Throws a processing error naming the file when it is missing, unreadable
    // or not audio.
    explicit SoundFileReader(const std::filesystem::path& path);
    ~SoundFileReader() override;
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int channels() const override { return info.channels; }
    int sampleRate() const override { return info.samplerate; }
    std::int64_t frames() const override { return info.frames; }
    std::int64_t read(float* interleaved, std::int64_t count) override;
    int format() const { return info.format; }  // libsndfile's format code
    std::int64_t framesRead() const { return done; }
    // The length the header announces, which a cut-off file does not reach.
    std::int64_t announcedFrames() const { return announced; }
    std::string name() const;  // for messages
    // The file's tags (title, artist, ...) as libsndfile's string types and texts.
    std::vector<std::pair<int, std::string>> tags() const;

private:
    void checkShape();

    std::filesystem::path path;
    SF_INFO info{};
    SNDFILE* file = nullptr;
    std::int64_t announced = 0;
    std::int64_t done = 0;
    // Read ahead in large pieces: the library reads each call straight from the file.
    std::vector<float> ahead;
    std::size_t aheadPosition = 0;
};

}  // namespace opfx
