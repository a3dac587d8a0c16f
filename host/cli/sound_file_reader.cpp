/*
 * Opens a sound file or standard input through libsndfile and hands its frames out as interleaved
 * floats. The constructor checks path and shape and settles the announced length, but reads no
 * audio. The first read starts a thread that fills chunks, and read copies out of them across
 * chunk borders. File handle and chunks sit in one shared block, so whichever side lets go last
 * closes the file.
 */
#include "host/cli/sound_file_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "host/cli/command_error.h"
#include "host/cli/declared_length.h"
#include "host/cli/quiet_thread.h"

namespace opfx {
namespace fs = std::filesystem;

namespace {

// Large pieces, since the library reads each call straight from the file; a few
// of them, so that reading ahead stays bounded.
constexpr std::int64_t kChunkSamples = 1 << 17;
// In stereo a chunk holds 131072 / 2 = 65536 frames, so four hold 262144, about 5.5 s at 48 kHz.
constexpr std::size_t kChunks = 4;

bool readsAlwaysEnd(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
}

// Fills chunks until the end of the file or a failure, which ends the chunks there.
void readAhead(SNDFILE* file, ChunkPipe& chunks) {
    while (ChunkPipe::Chunk* chunk = chunks.take()) {
        const sf_count_t wanted = chunks.framesEach();
        chunk->frames = sf_readf_float(file, chunk->samples.data(), wanted);
        // A short count alone may just be the end of the file, so only the library's error state
        // marks a failure.
        if (chunk->frames < wanted && sf_error(file) != SF_ERR_NO_ERROR) chunk->error = sf_strerror(file);
        // A short chunk without an error is not yet the last; the next pass then gets 0 frames and
        // ends the loop.
        const bool last = chunk->frames == 0 || !chunk->error.empty();
        chunks.pass(chunk);
        if (last) break;
    }
    chunks.end();
}

}  // namespace

SoundFileReader::Reading::~Reading() {
    if (file) sf_close(file);
}

SoundFileReader::SoundFileReader(const fs::path& pathIn) : path(pathIn) {
    if (path == "-") {
        reading->file = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
        if (!reading->file) {
            throw processingError("cannot read standard input as audio: " + std::string(sf_strerror(nullptr)));
        }
        announced = knownLength(info) ? info.frames : 0;
        readsEnd = readsAlwaysEnd(STDIN_FILENO);
        checkShape();
        return;
    }
    std::error_code error;
    // The overload with an error code does not throw, so a missing path reaches the message below.
    const auto status = fs::status(path, error);
    if (!fs::exists(status)) throw processingError("cannot read " + path.string() + ": no such file");
    if (fs::is_directory(status)) throw processingError("cannot read " + path.string() + ": it is a folder");
    reading->file = sf_open(path.c_str(), SFM_READ, &info);
    if (!reading->file) {
        throw processingError("cannot read " + path.string() + " as audio: " + sf_strerror(nullptr));
    }
    checkShape();
    readsEnd = fs::is_regular_file(status) || fs::is_block_file(status);
    // A FIFO can be read only once.
    announced = fs::is_regular_file(status) ? declaredFrames(path, info.frames)
                : knownLength(info)         ? info.frames
                                            : 0;
}

void SoundFileReader::checkShape() const {
    if (info.channels < 1 || info.samplerate < 1) {
        throw processingError("cannot read " + name() + " as audio: it has no channels or no sample rate");
    }
}

std::vector<std::pair<int, std::string>> SoundFileReader::tags() const {
    std::vector<std::pair<int, std::string>> found;
    for (int type = SF_STR_FIRST; type <= SF_STR_LAST; ++type) {
        if (const char* text = sf_get_string(reading->file, type)) found.emplace_back(type, text);
    }
    return found;
}

std::string SoundFileReader::name() const { return path == "-" ? "standard input" : path.string(); }

SoundFileReader::~SoundFileReader() {
    // Without a read no thread was started and the chunks were never made.
    if (!reader.joinable()) return;
    // Closed before the join, so that the thread is told to stop instead of being waited for until
    // the file's end.
    reading->chunks->close();
    if (readsEnd) {
        reader.join();
    } else {
        reader.detach();  // it still holds the file, and closes it when its read returns
    }
}

void SoundFileReader::startReading() {
    const std::int64_t framesEach = std::max<std::int64_t>(1, kChunkSamples / info.channels);
    reading->chunks = std::make_unique<ChunkPipe>(kChunks, framesEach, info.channels);
    // The thread captures the shared block and not `this`, so it can outlive the reader once
    // detached.
    reader = quietThread([shared = reading] { readAhead(shared->file, *shared->chunks); });
}

std::int64_t SoundFileReader::read(float* interleaved, std::int64_t count) {
    if (!reading->chunks) startReading();
    std::int64_t got = 0;
    while (got < count) {
        if (!current) {
            current = reading->chunks->next();
            currentFrame = 0;
            if (!current) break;
            if (!current->error.empty()) throw processingError("cannot read " + name() + ": " + current->error);
        }
        // Takes what the caller still wants or what the chunk still has, whichever is less. A
        // stereo read of 100000 frames takes 65536 from the first full chunk and 34464 from the
        // second, where the next call goes on.
        const std::int64_t frames = std::min(count - got, current->frames - currentFrame);
        std::copy_n(current->samples.begin() + currentFrame * info.channels, frames * info.channels,
                    interleaved + got * info.channels);
        currentFrame += frames;
        got += frames;
        // This also holds for an empty last chunk, which goes back without adding frames.
        if (currentFrame == current->frames) {
            reading->chunks->giveBack(current);
            current = nullptr;
        }
    }
    done += got;
    return got;
}

}  // namespace opfx
