// An audio file opened for reading through libsndfile (WAV, AIFF, FLAC and the
// other formats it knows), or standard input for "-", read as floats. From the
// first read on, a thread of its own reads and decodes ahead, a few chunks at
// most, so that the file is read while the caller processes what came before.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/cli/audio_stream.h"
#include "host/cli/chunk_pipe.h"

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
    // Throws a processing error naming the file when reading fails, once the
    // frames before the failure have been taken.
    std::int64_t read(float* interleaved, std::int64_t count) override;
    int format() const { return info.format; }  // libsndfile's format code
    std::int64_t framesRead() const { return done; }
    // The length the header announces, which a cut-off file does not reach.
    std::int64_t announcedFrames() const { return announced; }
    std::string name() const;  // for messages
    // The file's tags (title, artist, ...) as libsndfile's string types and
    // texts; asked before the first read, as the reading thread then owns the file.
    std::vector<std::pair<int, std::string>> tags() const;

private:
    // The open file and the chunks read ahead, shared with the reading thread.
    struct Reading {
        SNDFILE* file = nullptr;
        std::unique_ptr<ChunkPipe> chunks;
        Reading() = default;
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };

    void checkShape() const;
    void startReading();

    std::filesystem::path path;
    SF_INFO info{};
    std::shared_ptr<Reading> reading = std::make_shared<Reading>();
    // Reads from a file or device always end, so the reading thread can be waited
    // for; one from a pipe may not, and is left to end with its read.
    bool readsEnd = false;
    std::thread reader;
    ChunkPipe::Chunk* current = nullptr;  // being taken from
    std::int64_t currentFrame = 0;
    std::int64_t announced = 0;
    std::int64_t done = 0;
};

}  // namespace opfx
