// An audio file being written. The samples go to a temporary file in the
// output's folder, which takes the output's name only when commit() is called,
// so a failed or interrupted render never leaves a file that looks complete.
// An existing output is replaced only when overwriting is allowed.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <vector>

#include "host/cli/audio_stream.h"

namespace opfx {

// Throws a usage error when the output exists and may not be replaced.
void refuseExistingOutput(const std::filesystem::path& output, bool overwrite);

class OutputFile : public AudioSink {
public:
    // Throws a processing error when the folder cannot take the file.
    OutputFile(const std::filesystem::path& output, int format, int channels, int sampleRate, bool overwrite);
    ~OutputFile() override;  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // NaN and infinite samples are written as 0 to integer formats.
    void write(const float* interleaved, std::int64_t count) override;
    void commit();

private:
    std::filesystem::path output;
    std::filesystem::path temporary;
    int channels;
    bool overwrite;
    bool integers;
    void flush();

    SNDFILE* file = nullptr;
    // Blocks are gathered and written in large pieces: the library writes each
    // call straight to the file.
    std::vector<float> pending;
};

}  // namespace opfx
