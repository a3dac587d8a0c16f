/*
 * Chooses the libsndfile format code of an output and adapts it to the expected length. The code
 * joins a container, taken from the request, the file extension or a WAV default, with a sample
 * encoding, and each choice is checked with the library before it is returned. fitOutputLength
 * then moves WAV outputs that may outgrow 32-bit sizes to RF64 and refuses such AIFF ones. Choices
 * that cannot be met end in usage errors.
 */
#include "host/cli/output_format.h"

#include <sndfile.h>

#include <array>

#include "host/cli/command_error.h"
#include "host/cli/plugin_text.h"

namespace opfx {
namespace {

struct NamedFormat {
    const char* name;
    int major;
};

// The order matters for messages: formatName returns the first entry with a matching code, so AIFF
// is called "aiff" and not "aif".
constexpr std::array<NamedFormat, 4> kFormatNames{{
    {"wav", SF_FORMAT_WAV},
    {"aiff", SF_FORMAT_AIFF},
    {"aif", SF_FORMAT_AIFF},
    {"flac", SF_FORMAT_FLAC},
}};

std::optional<int> majorFormatNamed(const std::string& name) {
    const std::string key = nameKey(name);
    for (const auto& entry : kFormatNames) {
        if (key == entry.name) return entry.major;
    }
    return std::nullopt;
}

int subtypeForBits(int bits) {
    switch (bits) {
        case 16:
            return SF_FORMAT_PCM_16;
        case 24:
            return SF_FORMAT_PCM_24;
        // Every width other than 16 and 24 selects 32-bit float.
        default:
            return SF_FORMAT_FLOAT;
    }
}

bool writable(int format, int channels, int sampleRate) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_format_check(&info) != 0;
}

std::string formatName(int major) {
    for (const auto& entry : kFormatNames) {
        if (entry.major == major) return entry.name;
    }
    return "this format";
}

int bytesPerSample(int subtype) {
    switch (subtype) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 1;
        case SF_FORMAT_PCM_16: return 2;
        case SF_FORMAT_PCM_24: return 3;
        case SF_FORMAT_DOUBLE: return 8;
        // Four bytes fit 32-bit integers and floats. Narrower encodings without a case of their
        // own are counted too large, which errs towards RF64.
        default: return 4;
    }
}

std::string extensionOf(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    // The path's extension includes its dot, while the format table has none.
    return extension.empty() ? extension : extension.substr(1);
}

}  // namespace

int chooseOutputFormat(const std::filesystem::path& output, int inputFormat, const OutputFormatRequest& request,
                       int channels, int sampleRate) {
    // An explicit format wins over the extension. The name "-" has no extension to go by and stays
    // WAV.
    int major = SF_FORMAT_WAV;
    if (request.format) {
        const auto named = majorFormatNamed(*request.format);
        if (!named) throw usageError("--format " + *request.format + ": use wav, aiff or flac");
        major = *named;
    } else if (output != "-") {
        const auto byExtension = majorFormatNamed(extensionOf(output));
        if (!byExtension) {
            throw usageError("cannot tell the format of " + output.string() +
                             " from its extension (known: .wav, .aif, .aiff, .flac; or give --format)");
        }
        major = *byExtension;
    }

    if (request.bits) {
        // A requested width is met or refused, never replaced by another one.
        const int format = major | subtypeForBits(*request.bits);
        if (!writable(format, channels, sampleRate)) {
            throw usageError("--bits " + std::to_string(*request.bits) + ": " + formatName(major) +
                             " files cannot hold that sample width");
        }
        return format;
    }
    // Without a request the input's encoding is kept if the container can hold it. A float WAV
    // rendered to FLAC cannot keep float, so it falls through to 24-bit; if that fails too, the
    // channels or the rate are to blame.
    const int keepWidth = major | (inputFormat & SF_FORMAT_SUBMASK);
    if (writable(keepWidth, channels, sampleRate)) return keepWidth;
    const int format = major | SF_FORMAT_PCM_24;
    if (!writable(format, channels, sampleRate)) {
        throw usageError("cannot write " + std::to_string(channels) + " channels at " + std::to_string(sampleRate) +
                         " Hz as " + formatName(major));
    }
    return format;
}

SizedFormat fitOutputLength(int format, int channels, std::optional<std::int64_t> frames) {
    const int major = format & SF_FORMAT_TYPEMASK;
    const int subtype = format & SF_FORMAT_SUBMASK;
    // Other containers, such as FLAC, pass through unchanged.
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_AIFF) return {format, false, {}};
    const int asRf64 = SF_FORMAT_RF64 | subtype;
    // With the length unknown, WAV starts as RF64 and is the only case to set the second field.
    // AIFF has no larger form to switch to and stays as it is.
    if (!frames) return major == SF_FORMAT_WAV ? SizedFormat{asRf64, true, {}} : SizedFormat{format, false, {}};
    // Room for the header and the chunks a writer may add, below the 32-bit sizes.
    constexpr double kLargestPlain = 4294967295.0 - 1048576.0;
    // Counted in double, so huge lengths cannot overflow. Five hours of 24-bit stereo at 48000 Hz
    // are 864000000 frames, or 5184000000 bytes; that is above the limit of 4293918719, so a WAV
    // becomes RF64 and the note says 5 GiB.
    const double bytes = static_cast<double>(*frames) * channels * bytesPerSample(subtype);
    if (bytes <= kLargestPlain) return {format, false, {}};
    const std::string size = std::to_string(static_cast<long long>(bytes / 1073741824.0 + 0.5)) + " GiB";
    if (major == SF_FORMAT_AIFF) {
        throw usageError("the output may reach " + size +
                         ", more than an AIFF file holds (4 GiB): write .wav (as RF64) or .flac");
    }
    return {asRf64, false, "the output may reach " + size + ", more than a plain WAV file holds: it is written as RF64"};
}

bool storesIntegers(int format) {
    const int subtype = format & SF_FORMAT_SUBMASK;
    // Everything but the two float encodings counts as integer, compressed ones included.
    // OutputFile relies on this to replace samples that are not finite.
    return subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE;
}

}  // namespace opfx
