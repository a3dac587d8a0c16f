// Which file format and sample width an output is written in: --format when
// given, else the output's extension (.wav, .aif/.aiff, .flac), WAV for
// standard output ("-"); --bits when given, else the input's sample width when
// that format can hold it (24-bit otherwise).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace opfx {

struct OutputFormatRequest {
    std::optional<std::string> format;  // "wav", "aiff" or "flac"
    std::optional<int> bits;            // 16, 24, or 32 (floating point)
};

// The libsndfile format code; throws a usage error for an extension that names
// no known format, or a format that cannot hold the requested width or the channels.
int chooseOutputFormat(const std::filesystem::path& output, int inputFormat, const OutputFormatRequest& request,
                       int channels, int sampleRate);

// How an output of up to `frames` frames (none: a stream of unknown length) is written. A
// WAV file that may pass 4 GiB, where its 32-bit sizes wrap, is written as RF64 and says
// so in the notice; a stream of unknown length is written as RF64 that keeps a plain WAV
// header while it stays below 4 GiB. An AIFF file that may pass 4 GiB is refused.
struct SizedFormat {
    int format;
    bool plainWhenSmall = false;
    std::string notice;
};
SizedFormat fitOutputLength(int format, int channels, std::optional<std::int64_t> frames);

// Whether samples are stored as integers, which cannot hold NaN or infinity.
bool storesIntegers(int format);

}  // namespace opfx
