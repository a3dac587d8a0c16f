/*
 * Reads a header through libsndfile's virtual I/O, with callbacks that claim an almost endless
 * file, so that the announced frame count is not cut to the real size. The callbacks share a
 * Stream with the descriptor and read position; declaredFrames() opens, closes and then lets
 * knownLength() reject placeholder counts.
 */
#include "host/cli/declared_length.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include "host/cli/sample_quantizer.h"

namespace opfx {
namespace {

struct Stream {
    int descriptor;
    sf_count_t position = 0;
};

// A file that claims to go on and on, so the header's own length counts.
sf_count_t unknownLength(void*) { return SF_COUNT_MAX; }

sf_count_t seekTo(sf_count_t offset, int whence, void* data) {
    auto& stream = *static_cast<Stream*>(data);
    if (whence == SEEK_SET) stream.position = offset;
    if (whence == SEEK_CUR) stream.position += offset;
    // A seek from the end is refused, as the claimed length gives no real end to count from.
    return whence == SEEK_END ? -1 : stream.position;
}

sf_count_t readAt(void* buffer, sf_count_t count, void* data) {
    auto& stream = *static_cast<Stream*>(data);
    // pread leaves the descriptor's own offset alone, so stream.position is the one position to
    // keep.
    const ssize_t got = pread(stream.descriptor, buffer, static_cast<std::size_t>(count), stream.position);
    if (got <= 0) return 0;
    stream.position += got;
    return got;
}

sf_count_t noWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t tellAt(void* data) { return static_cast<Stream*>(data)->position; }

}  // namespace

bool knownLength(const SF_INFO& info) {
    if (info.frames < 0 || info.frames >= SF_COUNT_MAX / 2) return false;
    const int bits = pcmBits(info.format);
    // 24-bit PCM counts 3 bytes; where pcmBits() gives 0, double takes 8 and other formats 4.
    const int sampleBytes = bits ? bits / 8 : (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE ? 8 : 4;
    const std::int64_t bytes = info.frames * info.channels * sampleBytes;
    // What writers put in a 32-bit size field while the length is still unknown.
    constexpr std::int64_t kSlack = 1 << 16;
    // For the 2 GiB limit this catches sizes above 2147418112 and up to 2147483648 bytes.
    const auto near = [bytes](std::int64_t limit) { return bytes > limit - kSlack && bytes <= limit; };
    return !near(std::int64_t{1} << 31) && !near(std::int64_t{1} << 32);
}

std::int64_t declaredFrames(const std::filesystem::path& file, std::int64_t fallback) {
    Stream stream{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (stream.descriptor < 0) return fallback;
    SF_VIRTUAL_IO io{unknownLength, seekTo, readAt, noWrite, tellAt};
    SF_INFO info{};
    SNDFILE* header = sf_open_virtual(&io, SFM_READ, &info, &stream);
    if (header) sf_close(header);
    close(stream.descriptor);
    if (!header || !knownLength(info)) return fallback;
    return info.frames;
}

}  // namespace opfx
