/*
 * Classifies an output name by following its links and asking stat what lies at the end, so the
 * caller learns how to write it without the file being opened.
 */
#include "host/cli/output_target.h"

#include <cerrno>
#include <cstring>

#include "host/cli/command_error.h"

namespace opfx {
namespace fs = std::filesystem;

namespace {

// Follows symbolic links to the path they finally name, which need not exist.
fs::path finalTarget(const fs::path& output) {
    constexpr int kMaxLinks = 40;  // as the kernel allows
    fs::path path = output;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code error;
        // A status that cannot be read counts as no link, so the error surfaces in resolveOutput's
        // stat.
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        // A relative link is read from its own folder: /a/b pointing to c/d gives /a/c/d.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw processingError("cannot write " + output.string() + ": too many levels of symbolic links");
}

}  // namespace

OutputTarget resolveOutput(const std::string& output, bool overwrite) {
    if (isStandardStream(output)) return {OutputKind::stream, {}, {}};
    OutputTarget target{OutputKind::newFile, finalTarget(output), {}};
    if (stat(target.path.c_str(), &target.existing) != 0) {
        // Just ENOENT means a new file; a path through a folder that may not be searched must not
        // pass as a free name.
        if (errno == ENOENT) return target;
        throw processingError("cannot write " + output + ": " + std::strerror(errno));
    }
    if (S_ISDIR(target.existing.st_mode)) throw usageError("cannot write " + output + ": it is a folder");
    if (!S_ISREG(target.existing.st_mode)) {
        target.kind = OutputKind::stream;
        return target;
    }
    if (!overwrite) throw usageError(output + " exists (use --overwrite to replace it)");
    target.kind = target.existing.st_nlink > 1 ? OutputKind::linkedFile : OutputKind::replacedFile;
    return target;
}

}  // namespace opfx
