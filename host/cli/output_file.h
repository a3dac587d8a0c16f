// An audio file being written, so that a failed or interrupted render never
// leaves a file that looks complete nor damages what was there (see
// output_target.h for where the samples go). Integer outputs are rounded and
// clamped here, with dither when asked. From the first full chunk on, a thread
// of its own converts and writes what it is handed, a few chunks at most behind
// the caller, so that the file is written while the caller processes on.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/cli/audio_stream.h"
#include "host/cli/chunk_pipe.h"
#include "host/cli/output_target.h"
#include "host/cli/sample_quantizer.h"

namespace opfx {

// Throws a usage error when the output is a folder, or exists and may not be replaced.
void refuseExistingOutput(const std::filesystem::path& output, bool overwrite);

class OutputFile : public AudioSink {
public:
    // Throws a processing error when the output cannot be opened.
    // plainWhenSmall: an RF64 output that stays below 4 GiB keeps a plain WAV header.
    OutputFile(const std::string& output, int format, int channels, int sampleRate, bool overwrite,
               Dither dither = Dither::none, bool plainWhenSmall = false);
    ~OutputFile() override;  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // NaN and infinite samples are written as 0 to integer formats. A failed
    // write is reported by a later write or by commit.
    void write(const float* interleaved, std::int64_t count) override;
    void commit();
    // Writes the tags the output's format holds, before any audio; the others are dropped.
    void setTags(const std::vector<std::pair<int, std::string>>& tags);
    // Samples clamped to the range of an integer PCM output, after commit; none for floats.
    std::optional<std::int64_t> clipped() const;

private:
    void open(int format, int sampleRate, bool plainWhenSmall);
    void handOver();
    void finishWriting();
    void writeChunks();
    void convertAndWrite(ChunkPipe::Chunk& chunk);
    void moveIntoPlace() const;
    void release();
    [[noreturn]] void fail(const std::string& why) const;

    std::string name;
    OutputTarget target;
    int channels;
    bool overwrite;
    bool integers;
    std::unique_ptr<SampleQuantizer> quantizer;  // integer PCM only
    std::filesystem::path temporary;             // renamed into place at commit
    int work = -1;         // where libsndfile writes
    int destination = -1;  // where the finished work is copied, if elsewhere
    bool ownsWork = false;
    bool ownsDestination = false;

    SNDFILE* file = nullptr;
    // Blocks are gathered and written in large pieces: the library writes each
    // call straight to the file.
    ChunkPipe chunks;
    ChunkPipe::Chunk* filling = nullptr;
    std::thread writer;
    std::vector<std::int32_t> converted;  // the writing thread's
};

}  // namespace opfx
