// Where an output goes and how it is written safely. A new or replaced file is
// written beside its final name and renamed into place; a file with several
// hard links gets the finished data copied into it, so the links stay one file;
// a device, FIFO or standard output ("-") is written as it is. A symbolic link
// is followed to the file it finally names and stays a link.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace opfx {

enum class OutputKind {
    newFile,      // nothing there yet: renamed into place, never over a file that appears meanwhile
    replacedFile, // an existing file with one link: renamed over it, with its mode and owner
    linkedFile,   // an existing file with several links: its contents are replaced
    stream,       // a device, FIFO, socket or standard output: opened and written directly
};

struct OutputTarget {
    OutputKind kind;
    std::filesystem::path path;  // the final file, after symbolic links; empty for standard output
    struct stat existing {};     // what is there now, for the replaced and linked kinds
    bool standardOutput() const { return path.empty(); }
};

// Throws a usage error for a folder, or an existing file that may not be replaced.
OutputTarget resolveOutput(const std::string& output, bool overwrite);

// Whether the name stands for standard input or output.
inline bool isStandardStream(const std::string& name) { return name == "-"; }

}  // namespace opfx
