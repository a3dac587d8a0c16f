/*
 * Writes audio through libsndfile into a work descriptor and makes the result visible only at
 * commit. The constructor resolves the target and opens work, plus a separate destination when the
 * finished bytes must be copied. Calls to write gather frames in a chunk; full chunks pass through
 * a pipe to one writing thread, which converts and stores them and returns the chunk for reuse.
 * Errors on that thread travel back as the pipe's reason and are thrown by write or commit. Commit
 * joins the thread, closes the library's file, then renames or copies; destruction without commit
 * discards a temporary file.
 */
#include "host/cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "host/cli/command_error.h"
#include "host/cli/crash_guard.h"
#include "host/cli/descriptor_copy.h"
#include "host/cli/output_format.h"
#include "host/cli/quiet_thread.h"

namespace opfx {
namespace fs = std::filesystem;

namespace {

std::string cannotWrite(const std::string& output, const std::string& why) {
    return "cannot write " + output + ": " + why;
}

// The mask can only be read by setting it, so it is put back at once. Temporary files are created
// with mode 0600, and this gives a new output the usual mode instead: a mask of 022 gives 0644.
mode_t defaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// A file with no name, gone whatever way the process ends.
int anonymousFile(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Not every file system supports O_TMPFILE. The fallback makes a named file and unlinks it at
    // once, with signals held so that none arrives while the name exists.
    if (descriptor >= 0) return descriptor;
    const SignalHold hold;
    std::string pattern = (folder / ".opfx-spool-XXXXXX").string();
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) unlink(pattern.c_str());
    return named;
}

// The replaced file's owner and permissions; set-id bits only when the owner could be kept.
void takeOwnerAndMode(int descriptor, const struct stat& existing) {
    mode_t mode = existing.st_mode & 07777;
    // The owner is changed before the mode, because changing the owner can clear the set-id bits.
    if (fchown(descriptor, existing.st_uid, existing.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    fchmod(descriptor, mode);
}

// Pipes and sockets fail this call.
bool seekable(int descriptor) { return lseek(descriptor, 0, SEEK_CUR) >= 0; }

constexpr std::int64_t kChunkSamples = 1 << 17;
constexpr std::size_t kChunks = 4;

// A chunk holds 131072 samples over all channels, so 65536 frames in stereo. At least one frame is
// kept however many channels there are, or write could not advance.
std::int64_t chunkFrames(int channels) { return std::max<std::int64_t>(1, kChunkSamples / channels); }

}  // namespace

void refuseExistingOutput(const fs::path& output, bool overwrite) { resolveOutput(output.string(), overwrite); }

OutputFile::OutputFile(const std::string& output, int format, int channelsIn, int sampleRate, bool overwriteIn,
                       Dither dither, bool plainWhenSmall)
    : name(output),
      target(resolveOutput(output, overwriteIn)),
      channels(channelsIn),
      overwrite(overwriteIn),
      integers(storesIntegers(format)),
      chunks(kChunks, chunkFrames(channelsIn), channelsIn) {
    if (const int bits = pcmBits(format)) quantizer = std::make_unique<SampleQuantizer>(bits, dither);
    try {
        open(format, sampleRate, plainWhenSmall);
    } catch (...) {
        release();
        throw;
    }
}

void OutputFile::open(int format, int sampleRate, bool plainWhenSmall) {
    switch (target.kind) {
        case OutputKind::newFile:
        case OutputKind::replacedFile: {
            // Signals wait until the file is registered as pending; one arriving between creation
            // and registration would leave it behind.
            const SignalHold hold;
            std::string pattern =
                (folderOf(target.path) / ("." + target.path.filename().string() + ".partial-XXXXXX")).string();
            work = mkostemp(pattern.data(), O_CLOEXEC);
            if (work < 0) fail(std::strerror(errno));
            ownsWork = true;
            temporary = pattern;
            setPendingFile(temporary.c_str());
            if (target.kind == OutputKind::newFile) {
                fchmod(work, defaultFileMode());
            } else {
                takeOwnerAndMode(work, target.existing);
            }
            break;
        }
        case OutputKind::linkedFile:
            // This file is rewritten in place, not replaced. Opening it now reports a missing
            // write permission before any rendering, and without O_TRUNC its old content stays
            // until commit.
            destination = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
            if (destination < 0) fail(std::strerror(errno));
            ownsDestination = true;
            work = anonymousFile(folderOf(target.path));
            if (work < 0) fail(std::strerror(errno));
            ownsWork = true;
            break;
        case OutputKind::stream:
            if (target.standardOutput()) {
                destination = STDOUT_FILENO;
            } else {
                destination = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
                if (destination < 0) fail(std::strerror(errno));
                ownsDestination = true;
            }
            // The formats need to go back to their headers once the length is
            // known, so a pipe gets the whole file once it is complete.
            if (seekable(destination)) {
                // A seekable stream is written directly. After the swap destination is -1, so
                // commit copies nothing, and the ownership flags move along, so standard output is
                // still not closed.
                std::swap(work, destination);
                std::swap(ownsWork, ownsDestination);
            } else {
                work = anonymousFile(fs::temp_directory_path());
                if (work < 0) fail(std::strerror(errno));
                ownsWork = true;
            }
            break;
    }

    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    // SF_FALSE keeps sf_close from closing the descriptor, which commit still needs for copying or
    // flushing.
    file = sf_open_fd(work, SFM_WRITE, &info, SF_FALSE);
    if (!file) fail(sf_strerror(nullptr));
    // Makes the library clamp out-of-range floats when it converts them to integers itself,
    // instead of letting them wrap.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (plainWhenSmall) sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
}

OutputFile::~OutputFile() {
    // The thread uses the file and its descriptor, so it is ended and joined before release closes
    // them.
    if (writer.joinable()) {
        chunks.close();
        writer.join();
    }
    release();
}

void OutputFile::setTags(const std::vector<std::pair<int, std::string>>& tags) {
    for (const auto& [type, text] : tags) sf_set_string(file, type, text.c_str());
}

void OutputFile::release() {
    // The library may still write its header while closing, so it goes before the descriptor.
    // Every resource is marked as gone, which lets this run after a commit or a partly failed
    // open.
    if (file) sf_close(file);
    file = nullptr;
    if (ownsWork) close(work);
    ownsWork = false;
    if (ownsDestination) close(destination);
    ownsDestination = false;
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        setPendingFile(nullptr);
        temporary.clear();
    }
}

void OutputFile::fail(const std::string& why) const {
    throw processingError(cannotWrite(target.standardOutput() ? "standard output" : name, why));
}

std::optional<std::int64_t> OutputFile::clipped() const {
    // The writing thread updates this count, so it is final only once commit has joined that
    // thread.
    if (!quantizer) return std::nullopt;
    return quantizer->clipped();
}

void OutputFile::write(const float* interleaved, std::int64_t count) {
    const auto channelCount = static_cast<std::int64_t>(channels);
    while (count > 0) {
        if (!filling) {
            filling = chunks.take();
            // An empty result means that the writing thread closed the pipe after a failed write,
            // so the error surfaces here.
            if (!filling) fail(chunks.reason());
        }
        // With stereo chunks of 65536 frames and blocks of 50000, the second block puts 15536
        // frames into the first chunk, hands it over, and puts the other 34464 into the next.
        const std::int64_t frames = std::min(count, chunks.framesEach() - filling->frames);
        std::copy_n(interleaved, frames * channelCount, filling->samples.begin() + filling->frames * channelCount);
        filling->frames += frames;
        interleaved += frames * channelCount;
        count -= frames;
        if (filling->frames == chunks.framesEach()) handOver();
    }
}

void OutputFile::handOver() {
    if (!writer.joinable()) writer = quietThread([this] { writeChunks(); });
    // From here on the chunk belongs to the writing thread, so the pointer is dropped and the next
    // write takes another.
    chunks.pass(filling);
    filling = nullptr;
}

void OutputFile::writeChunks() {
    // A file renamed into place is flushed to the disk first; starting that for
    // each chunk as it is written leaves the final flush little to wait for.
    const bool flushedAtCommit = !temporary.empty();
    while (ChunkPipe::Chunk* chunk = chunks.next()) {
        convertAndWrite(*chunk);
        if (!chunk->error.empty()) {
            // An exception could not cross to the caller's thread, so the message is left in the
            // pipe for write or finishWriting to throw.
            chunks.close(chunk->error);
            return;
        }
        // Only starts the write-back; the result is ignored because the fsync in commit decides
        // whether the data arrived.
        if (flushedAtCommit) sync_file_range(work, 0, 0, SYNC_FILE_RANGE_WRITE);
        chunks.giveBack(chunk);
    }
}

void OutputFile::convertAndWrite(ChunkPipe::Chunk& chunk) {
    const std::size_t samples = static_cast<std::size_t>(chunk.frames) * static_cast<std::size_t>(channels);
    sf_count_t written = 0;
    if (quantizer) {
        converted.resize(samples);
        quantizer->convert(chunk.samples.data(), samples, converted.data());
        written = sf_writef_int(file, converted.data(), chunk.frames);
    } else {
        if (integers) {
            // Reached by integer formats for which no quantizer was made. NaN and infinity have no
            // integer value, so they become 0; float outputs keep them.
            for (std::size_t i = 0; i < samples; ++i) {
                const float x = chunk.samples[i];
                chunk.samples[i] = std::isfinite(x) ? x : 0.0f;
            }
        }
        written = sf_writef_float(file, chunk.samples.data(), chunk.frames);
    }
    if (written != chunk.frames) chunk.error = sf_strerror(file);
}

// Everything handed over is written, or the failure reported.
void OutputFile::finishWriting() {
    // The last chunk is usually only partly full. A short file may reach its first hand-over, and
    // so start the thread, only here; an output without frames starts none.
    if (filling && filling->frames > 0) handOver();
    if (writer.joinable()) {
        // Unlike the close in the destructor, this lets the thread finish what is still queued.
        chunks.end();
        writer.join();
    }
    if (const std::string failure = chunks.reason(); !failure.empty()) fail(failure);
}

// Without overwriting, an output that appeared meanwhile is kept.
void OutputFile::moveIntoPlace() const {
    const std::string exists = name + " exists (use --overwrite to replace it)";
    if (!overwrite && target.kind == OutputKind::newFile) {
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.path.c_str(), RENAME_NOREPLACE) == 0) return;
        if (errno == EEXIST) throw usageError(exists);
        if (errno != EINVAL && errno != ENOSYS) fail(std::strerror(errno));
        // A file system that cannot refuse the replacement itself.
        std::error_code error;
        if (fs::exists(target.path, error)) throw usageError(exists);
    }
    if (std::rename(temporary.c_str(), target.path.c_str()) != 0) fail(std::strerror(errno));
}

void OutputFile::commit() {
    finishWriting();
    const int closed = sf_close(file);
    // Cleared before the result is checked, so that release does not close the file a second time
    // when fail throws.
    file = nullptr;
    if (closed != 0) fail(sf_error_number(closed));
    if (target.kind == OutputKind::linkedFile) {
        // Signals wait, so that the file is not left half rewritten.
        const SignalHold hold;
        // Emptied first, so that a shorter result does not keep the tail of the old content.
        if (ftruncate(destination, 0) != 0) fail(std::strerror(errno));
        if (const int error = copyFromStart(work, destination)) fail(std::strerror(error));
        if (fsync(destination) != 0) fail(std::strerror(errno));
    } else if (destination >= 0) {
        if (const int error = copyFromStart(work, destination)) fail(std::strerror(error));
    }
    if (!temporary.empty()) {
        // The data is flushed before the rename, so that after a system crash the final name does
        // not stand for unwritten content. If either step throws, temporary is still set and
        // release removes the file.
        if (fsync(work) != 0) fail(std::strerror(errno));
        moveIntoPlace();
        temporary.clear();
        setPendingFile(nullptr);
    }
}

}  // namespace opfx
