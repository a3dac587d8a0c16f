#include "host/cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "host/cli/command_error.h"
#include "host/cli/crash_guard.h"
#include "host/cli/output_format.h"

namespace opfx {
namespace fs = std::filesystem;

namespace {

std::string cannotWrite(const fs::path& output, const std::string& why) {
    return "cannot write " + output.string() + ": " + why;
}

mode_t defaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Moves the finished file into place; without overwriting, an output that
// appeared meanwhile is kept.
void moveIntoPlace(const fs::path& from, const fs::path& to, bool overwrite) {
    if (overwrite) {
        if (std::rename(from.c_str(), to.c_str()) != 0) throw processingError(cannotWrite(to, std::strerror(errno)));
        return;
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST) throw usageError(to.string() + " exists (use --overwrite to replace it)");
    if (errno != EINVAL && errno != ENOSYS) throw processingError(cannotWrite(to, std::strerror(errno)));
    // A file system that cannot refuse the replacement itself.
    std::error_code error;
    if (fs::exists(to, error)) throw usageError(to.string() + " exists (use --overwrite to replace it)");
    if (std::rename(from.c_str(), to.c_str()) != 0) throw processingError(cannotWrite(to, std::strerror(errno)));
}

}  // namespace

void refuseExistingOutput(const fs::path& output, bool overwrite) {
    std::error_code error;
    if (fs::is_directory(output, error)) throw usageError(cannotWrite(output, "it is a folder"));
    if (!overwrite && fs::exists(output, error)) {
        throw usageError(output.string() + " exists (use --overwrite to replace it)");
    }
}

OutputFile::OutputFile(const fs::path& outputIn, int format, int channelsIn, int sampleRate, bool overwriteIn)
    : output(outputIn), channels(channelsIn), overwrite(overwriteIn), integers(storesIntegers(format)) {
    const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + output.filename().string() + ".partial-XXXXXX")).string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) throw processingError(cannotWrite(output, std::strerror(errno)));
    temporary = pattern;
    setPendingFile(temporary.c_str());
    fchmod(descriptor, defaultFileMode());

    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        // libsndfile has closed the descriptor it was given.
        const std::string why = sf_strerror(nullptr);
        unlink(temporary.c_str());
        setPendingFile(nullptr);
        throw processingError(cannotWrite(output, why));
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

OutputFile::~OutputFile() {
    if (file) sf_close(file);
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        setPendingFile(nullptr);
    }
}

void OutputFile::write(const float* interleaved, std::int64_t count) {
    constexpr std::size_t kPendingFrames = 32768;
    const std::size_t start = pending.size();
    pending.insert(pending.end(), interleaved, interleaved + count * channels);
    if (integers) {
        for (std::size_t i = start; i < pending.size(); ++i) {
            if (!std::isfinite(pending[i])) pending[i] = 0.0f;
        }
    }
    if (pending.size() >= kPendingFrames * static_cast<std::size_t>(channels)) flush();
}

void OutputFile::flush() {
    const auto frames = static_cast<sf_count_t>(pending.size() / static_cast<std::size_t>(channels));
    if (frames > 0 && sf_writef_float(file, pending.data(), frames) != frames)
        throw processingError(cannotWrite(output, sf_strerror(file)));
    pending.clear();
}

void OutputFile::commit() {
    flush();
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0) throw processingError(cannotWrite(output, sf_error_number(closed)));
    moveIntoPlace(temporary, output, overwrite);
    temporary.clear();
    setPendingFile(nullptr);
}

}  // namespace opfx
